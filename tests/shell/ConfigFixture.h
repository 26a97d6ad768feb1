#pragma once
// The options window on a test database: a settings file the test writes, read by the real loader,
// every COM port mapped to a device that does not exist (a test maps the ones it wants to
// pseudo-terminals), the administrator digests cheap to make, the settings record emptied after.
#include "LauncherFixture.h"

#include "core/zModINI.h"
#include "shell/ModAdminPassword.h"
#include "shell/frmConfig.h"

#include <QFile>

namespace tb::test {

class ConfigFixture : public LauncherFixture {
protected:
    void SetUp() override
    {
        LauncherFixture::SetUp();
        savedIni = strINIFile;
        savedIterations = AdminPasswordIterations();
        SetAdminPasswordIterations(1000);
        strINIFile = db.Folder().File("tallybay.ini");
    }
    void TearDown() override
    {
        SetAdminPasswordIterations(savedIterations);
        ResetSettings();
        strINIFile = savedIni;
        LauncherFixture::TearDown();
    }
    // The settings file: the test's text, then the files section that keeps this test's database
    // and log, and no serial device; then the loader reads it.
    void Settings(const QByteArray &text)
    {
        QByteArray ini = text;
        ini += "\r\n[Files]\r\nDatabaseFile=" + db.Path().toUtf8() + "\r\nLogFile=" + strLogFile.toUtf8() +
               "\r\nBackupFolder=" + db.Folder().File("Backups/").toUtf8() + "\r\n[SerialPorts]\r\n";
        for (int port = 1; port <= 16; ++port)
            ini += "COM" + QByteArray::number(port) + "=" + db.Folder().File("no-such-port").toUtf8() + "\r\n";
        db.Folder().Write("tallybay.ini", ini);
        const QString logFile = strLogFile;
        LoadSettings();
        strLogFile = logFile;
    }
    QByteArray Ini() { return db.Folder().Read("tallybay.ini"); }
    QString Value(const QString &section, const QString &key) const { return ReadINI(section, key, "<none>", "-"); }
    frmConfig *Config() { return forms::Forms::Get<frmConfig>(); }

    QString savedIni;
    int savedIterations = 0;
};

} // namespace tb::test
