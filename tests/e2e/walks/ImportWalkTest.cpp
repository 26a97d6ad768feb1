// Products > Import of a large file on a real screen, as a shop user does it: the file previewed,
// every column ticked, Accept and the questions answered. The save takes seconds; through all of
// it the status window must be on top of the (modal) import window, painted, and counting.
#include "Walk.h"

#include "core/ModDB.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>

namespace tb::test {
namespace {

constexpr int kProducts = 50000;

class ImportWalk : public WalkTest {
protected:
    static void SetUpTestSuite() { StartDisplay({1280, 1024}); }
};

TEST_F(ImportWalk, TheStatusWindowCountsTheSaveOverTheImportWindow)
{
    // A shop of known products; the file names each of them with every column changed.
    database->Db().Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                          "INSERT INTO Ze18Product (ProductID, ProductName, Barcode, VendorID, Cost, ListCost, "
                                          "OnHandQty, MinimumQty, Status) SELECT 'I' || i, 'Product ' || i, 'IB' || i, "
                                          "'PRIMARY', 1, 2, 1, 1, 0 FROM n")
                               .arg(kProducts));
    QByteArray bytes = "Product ID\tName\tBarcode\tMaker\tUnit\tQty\tCost\tList\tClass\tBillable\tVendor\tOnHand\tMin\t"
                       "Included\tBarcode2\tRef\r\n";
    for (int i = 1; i <= kProducts; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += "I" + n + "\tRenamed " + n + "\tIB" + n + "\tMaker " + QByteArray::number(i % 30) + "\tEA\t2\t" +
                 QByteArray::number(1 + i % 97) + ".25\t" + QByteArray::number(2 + i % 97) + ".5\tClass " +
                 QByteArray::number(i % 10) + "\tY\tV" + QByteArray::number(i % 20) + "\t" + QByteArray::number(i % 12) +
                 "\t2\tY\tX" + n + "\tR" + n + "\r\n";
    }
    const QString file = database->Folder().File(QStringLiteral("import.txt"));
    database->Folder().Write(QStringLiteral("import.txt"), bytes);
    OnlyTechnicianTom();
    Start();

    X().Key(QStringLiteral("Alt+m"));       // Product Maintenance
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmProductMaintenance")));
    ClickControl(QStringLiteral("frmProductMaintenance"), QStringLiteral("cmdImport"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmProductImport"), QStringLiteral("txtFilename")));
    X().Type(file);
    ClickControl(QStringLiteral("frmProductImport"), QStringLiteral("cmdPreview"));
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        const ControlMap::Control *c = m.FindControl(QStringLiteral("frmProductImport"), QStringLiteral("lblRecCount"));
        return c && c->text == QStringLiteral("50,000");
    }, QStringLiteral("the preview of every line"), 60000));
    ClickControl(QStringLiteral("frmProductImport"), QStringLiteral("cmdSelectAll"));
    ClickControl(QStringLiteral("frmProductImport"), QStringLiteral("cmdAccept"));
    // "Import?", then the on-hand and minimum quantity warnings: Yes to each.
    for (const char *title : {"Import?", "On Hand Quantity Update?", "Minimum Quantity Update?"}) {
        ASSERT_TRUE(X().WaitForWindow(QString::fromLatin1(title), 20000)) << title;
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(X().WaitForNoWindow(QString::fromLatin1(title), 20000)) << title;
    }

    // The save: a screenshot every 0.2 s while the status window is up.
    std::optional<XSession::Window> status = X().WaitForWindow(QStringLiteral("Status"), 20000);
    ASSERT_TRUE(status) << Log().toStdString();
    QElapsedTimer shown;
    shown.start();
    bool painted = false;   // the window's own mapping first; a loaded machine takes its time
    std::vector<double> blackShares;
    std::vector<QImage> bars;          // the status window's place on the screen
    int shot = 0;
    for (; (status = X().FindWindow(QStringLiteral("Status"))); QThread::msleep(200)) {
        const QImage screen = X().Grab();
        // The moments before its first paint belong to the window's own mapping.
        painted = painted || BlackShare(screen, status->client) < 0.2;
        if (!painted) continue;
        blackShares.push_back(BlackShare(screen, status->client));
        bars.push_back(screen.copy(status->client));
        if (shot++ % 5 == 0) Shot(QStringLiteral("import-save-%1").arg(shot, 3, 10, QLatin1Char('0')));
        if (shown.elapsed() > 120000) break;
    }
    ASSERT_TRUE(X().WaitForWindow(QStringLiteral("Import Complete"), 120000)) << Log().toStdString();
    Shot(QStringLiteral("import-complete"));
    X().Key(QStringLiteral("Return"));

    ASSERT_TRUE(painted) << "the status window was never painted";
    ASSERT_GE(blackShares.size(), 3u) << "the save was over too soon to be looked at";
    for (size_t i = 0; i < blackShares.size(); ++i)
        EXPECT_LT(blackShares[i], 0.2) << "shot " << i << " of the save shows the status window unpainted";
    // Beneath another window, its place on the screen would show that window, unchanged.
    EXPECT_NE(bars.front(), bars.back()) << "the status window's place on the screen did not change while it counted";
    EXPECT_EQ(Value(QStringLiteral("SELECT ProductName FROM Ze18Product WHERE ProductID = 'I77'")).ToString(), "Renamed 77");
}

} // namespace
} // namespace tb::test
