#pragma once
// What a benchmark of the program's own routines needs of the program around them: services that
// open no window and end nothing, the program's files in one folder, and the plain SQLite read that
// a routine's own reading of the same rows is measured against.
#include "core/AppServices.h"
#include "core/ModSettings.h"
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstddef>
#include <functional>

namespace tb::bench {

// Reopening or replacing the database asks the program to close its windows: there are none here.
struct NoWindows : AppServices {
    void Terminate() override {}
    void EndProcess(int) override {}
    void UnloadAllForms(const QString &) override {}
    void SetMenuVisibility(bool, bool) override {}
    bool AutoImportProducts(const QString &) override { return false; }
};

// Installs NoWindows and puts the database, settings and log of the program into `folder`.
inline void UseProgramFolder(const QString &folder)
{
    static NoWindows services;
    InstallAppServices(&services);
    strAppPath = folder + QLatin1Char('/');
    strDBFile = strAppPath + QStringLiteral("TalBay.mdb");
    strINIFile = strAppPath + QStringLiteral("tallybay.ini");
    strLogFile = strAppPath + QStringLiteral("tallybay.log");
    strProgramName = QStringLiteral("Tallybay");
}

// One pass of plain SQLite over a query: prepare, bind (when given), every row's first `columns`
// columns read as text (all of them when 0), finalize. Returns the rows read.
inline int ScanRows(sqlite3 *db, const char *sql, int columns = 0,
                    const std::function<void(sqlite3_stmt *)> &bind = nullptr)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (bind) bind(st);
    const int read = columns > 0 ? columns : sqlite3_column_count(st);
    int rows = 0;
    size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < read; ++c) {
            const unsigned char *text = sqlite3_column_text(st, c);
            bytes += text ? size_t(sqlite3_column_bytes(st, c)) : 0;
        }
        ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

} // namespace tb::bench
