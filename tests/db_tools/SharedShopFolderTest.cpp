// A shop folder that two Linux accounts share (several users on one PC, a share that maps each
// workstation to a user of its own): whatever one account replaces - the database by a repair, a
// restore, a recovery or Delete All Data, the settings file by a save - or leaves behind when it is
// killed while writing settings, the other account still books and saves its settings.
#include "core/ModDB.h"
#include "core/ModDBBackup.h"
#include "core/ModDBLifecycle.h"
#include "core/ModDBRestore.h"
#include "core/ModDBUpdate.h"
#include "core/ModSettings.h"
#include "core/Transaction.h"
#include "core/zModINI.h"
#include "db_tools/ModDBTools.h"
#include "support/ChildProcess.h"
#include "support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tb;

namespace {

constexpr const char *kFolder = "TB_SHARED_SHOP";
constexpr const char *kAction = "TB_SHARED_ACTION";

void Say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The first account's work on the shop, as its program does it; a usual umask, whatever the
// test's own is.
TEST(SharedShopChild, FirstAccountWorks)
{
    if (!test::IsChild(kFolder)) GTEST_SKIP() << "runs only as a child of SharedShopFolder";
    ::umask(022);
    test::UseProgramFolder(test::ChildValue(kFolder));
    test::EchoPrompts prompts;
    test::RecordingServices services;
    const QString action = test::ChildValue(kAction);
    bool done = false;
    if (action == QLatin1String("repair")) {
        QString backup;
        done = RepairCompactDB(strDBFile, backup);
    } else if (action == QLatin1String("restore")) {
        QString why;
        done = RestoreBackupFile(strBackupFolder + QStringLiteral("TalBay.mdb_backup_kept"), strDBFile, true, why);
        if (!done) Say(why);
    } else if (action == QLatin1String("recovery")) {
        RecoverDatabase();
        done = StoredVersion(strDBFile) > 0;
    } else if (action == QLatin1String("delete all data")) {
        ASSERT_TRUE(OpenDB(true));
        mnuDeleteAllData_Click();
        done = true;
    } else if (action == QLatin1String("settings save")) {
        done = WriteINI(QStringLiteral("Options"), QStringLiteral("FirstAccount"), QStringLiteral("1"), QStringLiteral("-"));
    } else if (action == QLatin1String("killed settings writer")) {
        SettingsWriteLock lock;
        QString why;
        ASSERT_TRUE(lock.Take(strINIFile, 0, &why)) << why.toStdString();
        Say(QStringLiteral("locked"));
        std::raise(SIGKILL);
    }
    CloseDB();
    Say(QStringLiteral("%1 %2").arg(done ? QStringLiteral("did") : QStringLiteral("failed"), action));
}

// The other account books a row and saves a setting.
TEST(SharedShopChild, OtherAccountBooksAndSaves)
{
    if (!test::IsChild(kFolder)) GTEST_SKIP() << "runs only as a child of SharedShopFolder";
    test::UseProgramFolder(test::ChildValue(kFolder));
    test::EchoPrompts prompts;
    test::RecordingServices services;
    bool booked = false;
    if (OpenDB(true)) {
        try {
            Transaction trans(QStringLiteral("SharedShop"));
            RetryDB(QStringLiteral("SharedShop"), [] {
                dbMain.Execute(QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES (?, ?)"),
                               {QStringLiteral("T9"), QStringLiteral("Other Account")});
            });
            trans.Commit();
            booked = true;
        } catch (const dao::Error &e) {
            Say(QStringLiteral("booking failed: ") + e.Description);
        }
    }
    CloseDB();
    Say(booked ? QStringLiteral("booked") : QStringLiteral("not booked"));
    const bool saved = WriteINI(QStringLiteral("Options"), QStringLiteral("OtherAccount"), QStringLiteral("1"), QStringLiteral("-"));
    Say(saved ? QStringLiteral("saved") : QStringLiteral("not saved"));
}

// A shop folder both accounts may reach: outside the test's own temporary folder, which is the
// superuser's alone.
class SharedShopFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = test::OtherAccount("tbshopfirst");
        other = test::OtherAccount("tbshopother");
        if (!first.usable || !other.usable) GTEST_SKIP() << (first.usable ? other.why : first.why).toStdString();
        QByteArray name = "/dev/shm/tb-shared-XXXXXX";
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        shop = QString::fromLatin1(name);
        ::chmod(name.constData(), 0777);
    }
    void TearDown() override
    {
        if (!shop.isEmpty()) QDir(shop).removeRecursively();
    }

    QString File(const QString &name) const { return shop + QLatin1Char('/') + name; }
    // Shared as on such a PC: each file 0666, made by the first account.
    void Share(const QString &path, mode_t mode = 0666)
    {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), first.uid, first.gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }
    // A shop's database with one product, its template, settings, log and a sound backup.
    void MakeShop()
    {
        const QString templ = QStringLiteral(TB_BINARY_DIR "/bin/TalBay.mdb_empty");
        ASSERT_TRUE(QDir().mkpath(File(QStringLiteral("Backups"))));
        ::chmod(QFile::encodeName(File(QStringLiteral("Backups"))).constData(), 0777);
        ASSERT_TRUE(QFile::copy(templ, File(QStringLiteral("TalBay.mdb_empty"))));
        ASSERT_TRUE(QFile::copy(templ, File(QStringLiteral("TalBay.mdb"))));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(File(QStringLiteral("TalBay.mdb"))).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO Ze18Product (ProductID, ProductName, OnHandQty) VALUES ('P1', 'Primer', 5)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        ASSERT_TRUE(QFile::copy(File(QStringLiteral("TalBay.mdb")), File(QStringLiteral("Backups/TalBay.mdb_backup_kept"))));
        QFile ini(File(QStringLiteral("tallybay.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Program]\r\nName=Tallybay\r\n");
        ini.close();
        QFile log(File(QStringLiteral("tallybay.log")));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.close();
        for (const char *f : {"TalBay.mdb", "TalBay.mdb_empty", "tallybay.ini", "tallybay.log", "Backups/TalBay.mdb_backup_kept"})
            Share(File(QString::fromLatin1(f)));
    }
    static mode_t Mode(const QString &path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    test::Account first, other;
    QString shop;
};

TEST_F(SharedShopFolder, WhatOneAccountReplacesOrLeavesTheOtherStillBooksAndSaves)
{
    const struct {
        const char *action;
        bool finishes;    // false: the first account is killed in the middle
    } cases[] = {
        {"repair", true},          {"restore", true},       {"recovery", true},
        {"delete all data", true}, {"settings save", true}, {"killed settings writer", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        QDir(shop).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(shop));
        ::chmod(QFile::encodeName(shop).constData(), 0777);
        MakeShop();
        const test::ChildEnvironment env{{QString::fromLatin1(kFolder), shop},
                                         {QString::fromLatin1(kAction), QString::fromLatin1(c.action)}};
        const test::ChildRun work = test::RunChildAs(first, shop, QStringLiteral("SharedShopChild.FirstAccountWorks"), env);
        ASSERT_TRUE(work.started);
        if (c.finishes)
            ASSERT_NE(work.output.find(std::string("did ") + c.action), std::string::npos) << work.output;
        else
            ASSERT_NE(work.output.find("locked"), std::string::npos) << work.output;
        // The replaced files kept their bits; nothing the first account made stands in the way.
        EXPECT_EQ(Mode(File(QStringLiteral("TalBay.mdb"))), mode_t(0666));
        EXPECT_EQ(Mode(File(QStringLiteral("tallybay.ini"))), mode_t(0666));

        const test::ChildRun then = test::RunChildAs(other, shop, QStringLiteral("SharedShopChild.OtherAccountBooksAndSaves"), env);
        ASSERT_TRUE(then.started);
        EXPECT_NE(then.output.find("\nbooked\n"), std::string::npos) << then.output;
        EXPECT_NE(then.output.find("\nsaved\n"), std::string::npos) << then.output;
    }
}

} // namespace
