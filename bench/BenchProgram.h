#pragma once
// What a benchmark of the program's own routines needs of the program around them: services that
// open no window and end nothing, and the program's files in one folder.
#include "core/AppServices.h"
#include "core/ModSettings.h"
#include <QString>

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

} // namespace tb::bench
