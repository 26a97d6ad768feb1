// The handheld's folders are a boundary: a symbolic link in device/ or install/ (to a file
// outside, to a folder, or dangling) is refused by every step of a sync that meets it, named in
// the HotSync log and left in place, and what it points at is never read into the database or
// written.
#include "SyncFixture.h"
#include "platform/hotsync/ArchiveBuilder.h"
#include "platform/hotsync/HandheldFolder.h"
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>

using namespace tb;
using test::SyncTest;

namespace {

enum class Link { ToFile, ToFolder, Dangling };

const Link kLinks[] = {Link::ToFile, Link::ToFolder, Link::Dangling};

const char *NameOf(Link link)
{
    switch (link) {
    case Link::ToFile: return "a link to a file outside";
    case Link::ToFolder: return "a link to a folder";
    case Link::Dangling: return "a dangling link";
    }
    return "";
}

class HandheldBoundaryTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        UseInstallFiles();
    }

    QString Outside() { return database.Folder().File(QStringLiteral("outside")); }

    // A handheld table of the creator "Ze18", built outside the handheld's folders.
    void OutsideTable(const QString &file, const QList<QByteArray> &records)
    {
        hotsync::PdbFile pdb;
        pdb.Name = QFileInfo(file).completeBaseName().toLatin1();
        pdb.Type = hotsync::kDataType;
        pdb.Creator = uint32_t(lngCreatorID);
        uint32_t id = 1;
        for (const QByteArray &r : records) pdb.Records.push_back({0, id++, r});
        QDir().mkpath(QFileInfo(file).absolutePath());
        hotsync::WritePdbFile(file, pdb);
    }

    // Puts the link at `at`; the file outside (when it is the target) holds `records`.
    void PlaceLink(Link link, const QString &at, const QList<QByteArray> &records = {test::Rec().Str("x")})
    {
        QDir().mkpath(Outside() + QStringLiteral("/folder"));
        database.Folder().Write(QStringLiteral("outside/folder/kept.txt"), "kept");
        const QString target = link == Link::ToFile     ? Outside() + QStringLiteral("/target.pdb")
                               : link == Link::ToFolder ? Outside() + QStringLiteral("/folder")
                                                        : Outside() + QStringLiteral("/nothing-here.pdb");
        if (link == Link::ToFile) OutsideTable(target, records);
        QDir().mkpath(QFileInfo(at).absolutePath());
        ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
        linkPath_ = at;
        linkTarget_ = target;
        before_ = OutsideChecksum();
    }

    // Every file outside the handheld's folders, by name and content.
    QByteArray OutsideChecksum()
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QDirIterator it(Outside(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext()) files << it.next();
        files.sort();
        for (const QString &f : files) {
            QFile file(f);
            hash.addData(f.toUtf8());
            if (file.open(QIODevice::ReadOnly)) hash.addData(file.readAll());
        }
        return hash.result();
    }

    // The link is still there, still pointing where it did, what it points at unchanged, and the
    // HotSync log names it as refused.
    void ExpectRefusedAndLeft(Link link)
    {
        const QFileInfo info(linkPath_);
        EXPECT_TRUE(info.isSymLink()) << NameOf(link);
        EXPECT_EQ(info.symLinkTarget(), linkTarget_) << NameOf(link);
        EXPECT_EQ(OutsideChecksum(), before_) << NameOf(link);
        EXPECT_FALSE(HotSyncLines().filter(linkPath_).filter(QStringLiteral("refused")).isEmpty())
            << NameOf(link) << "\n" << HotSyncLines().join(QLatin1Char('\n')).toStdString();
    }

    void Fresh()
    {
        QFile::remove(linkPath_);
        QDir(Outside()).removeRecursively();
        QFile::remove(Root().LogFile(QStringLiteral("Shop 1")));
        ResetConduitHotSyncDB();
        ResetHandheldSettingsState();
        ClearCompressionQueue();
        lngErrorCount = 0;
    }

    QString linkPath_, linkTarget_;
    QByteArray before_;
};

// The reported fault: a count table linked to a file elsewhere was booked and then only the link
// removed. Each upload refuses its table when it is a link and books nothing.
TEST_F(HandheldBoundaryTest, EachUploadRefusesALinkedTable)
{
    struct Upload {
        const char *table;
        void (*run)();
        QByteArray record;
    };
    const Upload uploads[] = {
        {"Ze18PODetail", &UploadPODetail, test::PODetail(QStringLiteral("PO1"), QStringLiteral("P1"), 4)},
        {"Ze18POHeader", &UploadPOHeader, test::POHeader(QStringLiteral("PO1"))},
        {"Ze18RODetail", &UploadRODetail, test::RODetail(QStringLiteral("RO1"), QStringLiteral("P1"), 2)},
        {"Ze18ROHeader", &UploadROHeader, test::ROHeader(QStringLiteral("RO1"))},
        {"Ze18Physical", &UploadPhysical, test::Count(QStringLiteral("P1"), 42)},
    };
    for (const Upload &u : uploads) {
        for (Link link : kLinks) {
            SCOPED_TRACE(std::string(u.table) + ", " + NameOf(link));
            PlaceLink(link, DeviceFile(QString::fromLatin1(u.table)), {u.record});
            u.run();
            ExpectRefusedAndLeft(link);
            EXPECT_EQ(Value(QStringLiteral("SELECT OnHandQty FROM Ze18Product WHERE ProductID = 'P1'")).ToDouble(), 5.0);
            EXPECT_EQ(Rows(QStringLiteral("Ze18POHeader")), 0);
            EXPECT_EQ(Rows(QStringLiteral("Ze18ROHeader")), 0);
            EXPECT_EQ(Rows(QStringLiteral("Ze18Adjustment")), 0);
            EXPECT_GE(lngErrorCount, 1);
            Fresh();
        }
    }
}

// The settings table is read at the start and rewritten at the start and end of a sync: a link in
// its place is neither read nor written through, and no new table takes its place.
TEST_F(HandheldBoundaryTest, SettingsAreNeitherReadNorWrittenThroughALink)
{
    for (Link link : kLinks) {
        SCOPED_TRACE(NameOf(link));
        PlaceLink(link, DeviceFile(QStringLiteral("Ze18Setting")),
                  {test::Rec().Str("PRCVERSION").Str("1.0.0"), test::Rec().Str("SYNCSTART").Str("old")});
        UploadSettings();
        SaveHandheldSetting(QStringLiteral("SyncStart"), QStringLiteral("2007-01-02 15:04:05"));
        SaveHandheldSetting(QStringLiteral("SyncEnd"), QStringLiteral("2007-01-02 15:04:06"));
        ExpectRefusedAndLeft(link);
        EXPECT_TRUE(strPRCVersion.isEmpty());
        EXPECT_FALSE(HotSyncLines().filter(QStringLiteral("Error saving setting to Ze18Setting")).isEmpty());
        Fresh();
    }
}

// The download never touches the handheld's lists, and queues the load archive into install/: a
// link in a list's place is left as it is (the installation refuses it), one in the queue's place
// is refused and left.
TEST_F(HandheldBoundaryTest, DownloadsNeitherRemoveNorQueueThroughALink)
{
    Sql("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('V1', 'Paints Inc')");
    for (Link link : kLinks) {
        SCOPED_TRACE(NameOf(link));
        PlaceLink(link, DeviceFile(QStringLiteral("Ze18Vendor")));
        DownloadVendors();
        EXPECT_TRUE(QFileInfo(linkPath_).isSymLink());
        EXPECT_EQ(QFileInfo(linkPath_).symLinkTarget(), linkTarget_);
        EXPECT_EQ(OutsideChecksum(), before_);
        EXPECT_EQ(CompressionQueue(), QStringList{WorkFile(QStringLiteral("Ze18Vendor"))});
        Fresh();

        PlaceLink(link, Root().InstallFolder(QStringLiteral("Shop 1")) + QStringLiteral("/TBLoad.prc"));
        database.Folder().Write(QStringLiteral("TBLoad.prc"), "new archive");
        EXPECT_FALSE(QueueInstallFile(strLoadArchiveFile));
        EXPECT_TRUE(QFileInfo(linkPath_).isSymLink());
        EXPECT_EQ(OutsideChecksum(), before_);
        EXPECT_FALSE(MainLog().filter(linkPath_).filter(QStringLiteral("refused")).isEmpty())
            << MainLog().join(QLatin1Char('\n')).toStdString();
        Fresh();
    }
}

// The sync's last step: the queued archive holds the handheld program. A link where it would land
// on the device keeps the whole archive queued; a link in the queue itself is never installed.
TEST_F(HandheldBoundaryTest, InstallingNeverWritesThroughALink)
{
    const QString user = QStringLiteral("Shop 1");
    const QString device = Root().DeviceFolder(user);
    const QString install = Root().InstallFolder(user);
    database.Folder().Write(QStringLiteral("Palm/Tallybay.prc"), "the handheld program");
    database.Folder().Write(QStringLiteral("Palm/Filez.PRC"), "files");
    for (Link link : kLinks) {
        SCOPED_TRACE(NameOf(link));
        hotsync::ArchiveBuilder archive;
        archive.Create(strLoadArchiveFile, QStringLiteral("Dragonball"), QStringLiteral("TBLoad"), QStringLiteral("1.0.0.0"),
                       QStringLiteral("ASFX"));
        archive.Add(strAppPath + QStringLiteral("Palm/Filez.PRC"));
        archive.Add(strAppPath + QStringLiteral("Palm/Tallybay.prc"));
        archive.Build();
        ASSERT_TRUE(QueueInstallFile(strLoadArchiveFile));
        PlaceLink(link, device + QStringLiteral("/Tallybay.prc"));
        const QStringList problems = hotsync::InstallQueue(Root()).InstallOntoDevice(user);
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains(linkPath_)) << problems[0].toStdString();
        EXPECT_TRUE(QFileInfo(linkPath_).isSymLink());
        EXPECT_EQ(OutsideChecksum(), before_);
        EXPECT_FALSE(QFile::exists(device + QStringLiteral("/Filez.PRC"))) << "nothing of the archive lands";
        EXPECT_EQ(hotsync::InstallQueue(Root()).Files(user), QStringList{QStringLiteral("TBLoad.prc")});
        QFile::remove(install + QStringLiteral("/TBLoad.prc"));
        Fresh();

        PlaceLink(link, install + QStringLiteral("/Ze18Class.pdb"));
        const QStringList queued = hotsync::InstallQueue(Root()).InstallOntoDevice(user);
        ASSERT_EQ(queued.size(), 1);
        EXPECT_TRUE(queued[0].contains(linkPath_)) << queued[0].toStdString();
        EXPECT_TRUE(QFileInfo(linkPath_).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(device + QStringLiteral("/Ze18Class.pdb")) ||
                     QFileInfo(device + QStringLiteral("/Ze18Class.pdb")).isSymLink());
        EXPECT_EQ(OutsideChecksum(), before_);
        Fresh();
    }
}

} // namespace
