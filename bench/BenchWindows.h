#pragma once
// What every benchmark of a window does around its runs: the generated shop opened as the
// program's one database, the benchmarks run, then the windows unloaded and the database closed.
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Form.h"
#include <QString>
#include <benchmark/benchmark.h>

namespace tb::bench {

// Opens `path` as the program's database (strDBFile, dbMain on the default workspace).
inline void OpenProgramDatabase(const QString &path)
{
    strDBFile = path;
    dbMain = dao::OpenDatabase(path);
    wsMain = &dao::DefaultWorkspace();
    blnDBOpen = true;
}

// Runs the benchmarks the command line names, then unloads every window and closes the database.
inline int RunWindowBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    forms::Forms::Reset();
    dbMain.Close();
    blnDBOpen = false;
    return 0;
}

} // namespace tb::bench
