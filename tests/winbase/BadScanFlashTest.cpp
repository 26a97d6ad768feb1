// The bad-scan alert is noticed on every machine: the window red at once and for the sound's
// length, never less than a third of a second, the shipped sound given to the player, and the
// display's bell wherever no sound can be played (no file, no player, a player that fails for want
// of a sound device). The alert never holds up its caller.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/system/Sound.h"
#include "support/TempProgramFolder.h"
#include "winbase/BadScanFlash.h"
#include "winbase/ModMainForms.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tb;

namespace {

class BadScanFlashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        savedPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());   // no player but the test's own
        BadScanFlash::SetBell([this] { ++bells; });
        window.SetBackColor(QColor(10, 20, 30));
    }
    void TearDown() override
    {
        BadScanFlash::SetBell({});
        qputenv("PATH", savedPath);
    }
    void ShipTheSound() { ASSERT_TRUE(QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/BadScan.WAV"), folder.File("BadScan.WAV"))); }
    // A player on the PATH that notes its arguments, takes `seconds` and ends with `exitCode`.
    void Player(const char *name, int exitCode, const char *seconds = "0")
    {
        const QString script = bin.filePath(QString::fromLatin1(name));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$@\" >> '" + bin.filePath(QStringLiteral("played")).toLocal8Bit() + "'\n/bin/sleep " + seconds +
                "\nexit " + QByteArray::number(exitCode) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Played() const
    {
        QFile f(bin.filePath(QStringLiteral("played")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
    }
    // Window events run until the flash is over; its length in milliseconds (-1: never over).
    qint64 FlashLength(const QElapsedTimer &since)
    {
        while (BadScanFlash::Flashing(&window) && since.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return BadScanFlash::Flashing(&window) ? -1 : since.elapsed();
    }

    test::TempProgramFolder folder;
    QTemporaryDir bin;
    QByteArray savedPath;
    forms::Form window{QStringLiteral("frmFlash")};
    int bells = 0;
};

TEST_F(BadScanFlashTest, TheBellRingsWhereNoSoundCanBePlayed)
{
    const struct {
        const char *name;
        bool ship;              // BadScan.WAV in the program folder
        const char *player;     // on the PATH, or nullptr
        int exitCode;
        int bells;
    } cases[] = {
        {"the sound played", true, "aplay", 0, 0},
        {"only paplay", true, "paplay", 0, 0},
        {"no sound device: the player fails", true, "aplay", 1, 1},
        {"no player", true, nullptr, 0, 1},
        {"the file removed", false, "aplay", 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder.File("BadScan.WAV"));
        for (const char *p : {"aplay", "paplay", "played"}) QFile::remove(bin.filePath(QString::fromLatin1(p)));
        if (c.ship) ShipTheSound();
        if (c.player) Player(c.player, c.exitCode);
        bells = 0;
        QElapsedTimer t;
        t.start();
        BadScanAlert(&window);
        EXPECT_EQ(window.BackColor(), QColor(255, 0, 0)) << "red at once";
        EXPECT_LT(t.elapsed(), 250) << "the caller goes on at once";
        EXPECT_GE(FlashLength(t), BadScanFlash::kMinimumMs);
        EXPECT_EQ(window.BackColor(), QColor(10, 20, 30));
        EXPECT_EQ(bells, c.bells);
        const QString file = QDir::cleanPath(folder.File("BadScan.WAV"));
        if (c.ship && c.player) EXPECT_TRUE(Played().endsWith(file)) << Played().toStdString();
        else EXPECT_EQ(Played(), QString());
    }
}

TEST_F(BadScanFlashTest, TheWindowStaysRedWhileTheSoundPlaysAndAfterASecondAlert)
{
    ShipTheSound();
    Player("aplay", 0, "0.7");
    QElapsedTimer t;
    t.start();
    BadScanAlert(&window);
    const qint64 length = FlashLength(t);
    EXPECT_GE(length, 700) << "as long as the sound";
    EXPECT_EQ(window.BackColor(), QColor(10, 20, 30));

    // A second alert while the window is red: one flash, and the window's own colour after it.
    Player("aplay", 0);
    t.restart();
    BadScanAlert(&window);
    BadScanAlert(&window);
    EXPECT_GE(FlashLength(t), BadScanFlash::kMinimumMs);
    EXPECT_EQ(window.BackColor(), QColor(10, 20, 30));
    EXPECT_EQ(bells, 0);
}

} // namespace
