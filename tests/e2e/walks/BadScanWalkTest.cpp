// The bad-scan alert on a real display without a sound device: a refused scan and a key a number
// box drops each ring the display's bell and turn the window red (how soon after the key is a
// loaded machine's to say; how long it stays red is the flash's own test); a player that fails (no device) rings the bell too; with a player the
// shipped sound is played. The program's PATH is a folder of the walk's own, so what player there
// is, is the walk's.
#include "Walk.h"

#include "support/XBellWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace tb::test {
namespace {

constexpr QRgb kRed = 0xFF0000;

class BadScanWalk : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(players.isValid());
        programEnvironment.insert(QStringLiteral("PATH"), players.path());
        AddProduct({.id = QStringLiteral("P1"), .name = QStringLiteral("Primer gray"), .barcode = QStringLiteral("BC-P1"),
                    .vendor = QStringLiteral("ACME")});
        AddVendor(QStringLiteral("ACME"), QStringLiteral("Acme Supply"));
    }
    // aplay in the program's PATH: notes its arguments and ends with the exit code (1 is aplay's
    // answer without a sound device).
    void Player(int exitCode)
    {
        QFile f(players.filePath(QStringLiteral("aplay")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$@\" >> '" + players.filePath(QStringLiteral("played")).toLocal8Bit() + "'\nexit " +
                QByteArray::number(exitCode) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Played() const
    {
        QFile f(players.filePath(QStringLiteral("played")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
    }
    // The share of the window that is alert red in the first picture after the key that shows it
    // red (in the last one taken, when none did within 20 s).
    double RedAfterTheKey(const QString &window, const QString &shot)
    {
        QElapsedTimer t;
        t.start();
        double red = 0;
        do {
            const QImage screen = X().Grab();
            const ControlMap::Window *w = Map().FindWindow(window);
            red = w ? ColourShare(screen, w->frame, kRed) : 0;
        } while (red <= 0.2 && t.elapsed() < 20000);
        Shot(shot);
        return red;
    }
    // Waits until the window no longer shows the alert's red: the flash before is over (a loaded
    // machine ends it later than its third of a second).
    bool FlashOver(const QString &window)
    {
        return Poll([&](const ControlMap &m) {
            const ControlMap::Window *w = m.FindWindow(window);
            return w && ColourShare(X().Grab(), w->frame, kRed) < 0.05;
        }, 20000);
    }

    QTemporaryDir players;
};

TEST_F(BadScanWalk, ARefusedScanAndADroppedKeyRingTheBellAndFlashRed)
{
    Start();
    XBellWatch bells(X());
    ASSERT_TRUE(bells.Ok()) << bells.Error().toStdString();
    ASSERT_NO_FATAL_FAILURE(OpenPhysicalCount());
    ASSERT_EQ(bells.Count(), 0);

    // A code no product has: the alert, then the question whether to add it.
    Scan(QStringLiteral("NOSUCH"));
    EXPECT_GT(RedAfterTheKey(QStringLiteral("frmPhysical"), QStringLiteral("walk-badscan-refused-scan")), 0.2);
    EXPECT_TRUE(bells.WaitFor(1, 20000)) << "no bell for the refused scan";
    ASSERT_TRUE(WaitForWindow(QStringLiteral("QMessageBox")));
    QThread::msleep(150);
    X().Key(QStringLiteral("n"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("QMessageBox")));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmPhysical"), QStringLiteral("txtBarcode")));

    // A letter in the line's quantity box: the box drops it and the alert sounds.
    Scan(QStringLiteral("BC-P1"));
    ASSERT_TRUE(WaitForCell(QStringLiteral("frmPhysical"), QStringLiteral("grdData"), QStringLiteral("P1")));
    const ControlMap::Row *line = Map().FindRow(QStringLiteral("frmPhysical"), QStringLiteral("grdData"), QStringLiteral("P1"));
    ASSERT_NE(line, nullptr);
    X().DoubleClick(line->rect.center());
    ControlMap m;
    ASSERT_TRUE(WaitFor([](const ControlMap &c) { return c.focusControl == QLatin1String("txtQty"); },
                        QStringLiteral("the line's quantity box"), 20000, &m));
    const QString dialog = m.focusWindow;
    const int before = bells.Count();
    X().Key(QStringLiteral("q"));
    EXPECT_GT(RedAfterTheKey(dialog, QStringLiteral("walk-badscan-dropped-key")), 0.2);
    EXPECT_TRUE(bells.WaitFor(before + 1, 20000)) << "no bell for the dropped key";
    const ControlMap::Control *box = Map().FindControl(dialog, QStringLiteral("txtQty"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->text.contains(QLatin1Char('q')));

    // A player that finds no sound device: the bell all the same.
    Player(1);
    ASSERT_TRUE(FlashOver(dialog)) << "the window stays red";
    X().Key(QStringLiteral("q"));
    EXPECT_TRUE(bells.WaitFor(before + 2, 20000)) << "no bell when the player fails";
    EXPECT_TRUE(Played().endsWith(QStringLiteral("/BadScan.WAV")));

    // A player that plays: the shipped sound, no bell.
    QFile::remove(players.filePath(QStringLiteral("played")));
    Player(0);
    ASSERT_TRUE(FlashOver(dialog)) << "the window stays red";
    X().Key(QStringLiteral("q"));
    EXPECT_GT(RedAfterTheKey(dialog, QStringLiteral("walk-badscan-played")), 0.2);
    QThread::msleep(1000);
    EXPECT_EQ(bells.Count(), before + 2) << "a bell though the sound played";
    EXPECT_EQ(QDir::cleanPath(Played().section(QLatin1Char(' '), -1)),
              QDir::cleanPath(database->Folder().File(QStringLiteral("BadScan.WAV"))));
}

} // namespace
} // namespace tb::test
