// A long report stopped on a real screen, as a shop user does it: a catalogue of many products
// previewed from the report catalogue, the status window waited for with its count and its Cancel
// button, other input tried on the main window meanwhile (a click, keys typed into it: none of it
// may act while the report runs), then the run stopped with the real mouse on Cancel, and again by
// Escape. No preview may open, the log says the run was cancelled, and nothing is left where the
// report writes its files.
#include "Walk.h"

#include "core/zModSafeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QThread>

namespace tb::test {
namespace {

// Enough rows that building the preview's pages takes well past the status window's two seconds
// and the walk's looks and clicks before the stop, on an idle machine too: 300 000 products were
// built in about as long as the clicks took once the valuation's pages got cheaper.
constexpr int kCatalogueProducts = 1000000;

const QString kCatalogueWindow = QStringLiteral("frmReports");
const QString kStatusWindow = QStringLiteral("frmStatus");
const QString kLongReport = QStringLiteral("Inventory Valuation By Product ID");
const QString kCancelLine = QStringLiteral("PrintInventoryValuationByProductID - cancelled by the user: nothing more "
                                          "was printed and no file was written");

class ReportCancelWalk : public WalkTest {
protected:
    static void SetUpTestSuite() { StartDisplay({1280, 1024}); }

    // The number in front of the status window's count ("1200 pages built"), 0 while none shows.
    static int PagesBuilt(const ControlMap &m)
    {
        const ControlMap::Control *bar = m.FindControl(kStatusWindow, QStringLiteral("Bar"));
        if (!bar || !bar->text.endsWith(QLatin1String(" built"))) return 0;
        return bar->text.section(QLatin1Char(' '), 0, 0).toInt();
    }

    static QStringList WindowNames(const ControlMap &m)
    {
        QStringList names;
        for (const ControlMap::Window &w : m.windows) names << w.name;
        names.sort();
        return names;
    }

    // The files in the program folder that a report run may have left: its PDF, JPEG and CSV
    // copies, and any work file of a copy not yet published.
    QStringList FilesLeft() const
    {
        QStringList left;
        const QString root = database->Folder().Path();
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            if (IsPartFileName(name) || name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
                name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
                name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
                left << QDir(root).relativeFilePath(path);
        }
        return left;
    }
};

TEST_F(ReportCancelWalk, ALongPreviewStopsOnlyByCancelOrEscape)
{
    WriteSettings("[RequireLogIN]\r\nReport=0\r\n");
    database->Db().Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                          "INSERT INTO Ze18Product (ProductID, ProductName, Barcode, VendorID, Cost, ListCost, "
                                          "OnHandQty, MinimumQty, Status) SELECT printf('G%06d', i), 'Generated product ' || i, "
                                          "'GB' || i, 'PRIMARY', 1 + i % 50, 2 + i % 70, 1 + i % 9, 1, 0 FROM n"),
                           {vb::Variant(int32_t(kCatalogueProducts))});
    // This month's on-hand snapshot stands, so the launcher does not spend the walk's time writing
    // a row for each of the million products first.
    database->Db().Execute(QStringLiteral("INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, Cost) "
                                          "VALUES (7, 'G000001', ?, 0, 0)"),
                           {vb::Variant(QDateTime::currentDateTime())});
    ASSERT_TRUE(FilesLeft().isEmpty()) << FilesLeft().join(QLatin1Char(' ')).toStdString();
    Start();
    X().Key(QStringLiteral("Alt+e"));   // Reports
    ASSERT_TRUE(WaitForCell(kCatalogueWindow, QStringLiteral("grdData"), kLongReport));

    const struct {
        const char *how;
        bool byEscape;
    } stops[] = {
        {"Cancel clicked with the mouse", false},
        {"Escape pressed", true},
    };
    int runs = 0;
    for (const auto &stop : stops) {
        SCOPED_TRACE(stop.how);
        // The report chosen and previewed as a user does: a click on its row, Enter (previews),
        // Enter on each question's Select.
        const ControlMap before = Map();
        const ControlMap::Row *row = before.FindRow(kCatalogueWindow, QStringLiteral("grdData"), kLongReport);
        ASSERT_NE(row, nullptr) << before.Text().toStdString();
        X().Click(row->rect.center());
        ASSERT_TRUE(WaitForFocus(kCatalogueWindow, QStringLiteral("grdData")));
        X().Key(QStringLiteral("Return"));
        for (const char *prompt : {"frmSelectStatus", "frmSelectQty"}) {
            ASSERT_TRUE(WaitForFocus(QString::fromLatin1(prompt), QStringLiteral("cmdSave"))) << prompt;
            X().Key(QStringLiteral("Return"));
        }

        // The status window with its Cancel button, counting the pages.
        int firstCount = 0;
        ControlMap shown;
        ASSERT_TRUE(WaitFor([&](const ControlMap &m) {
            firstCount = PagesBuilt(m);
            return firstCount > 0 && m.FindControl(kStatusWindow, QStringLiteral("cmdCancel"));
        }, QStringLiteral("the status window counting, with Cancel"), 60000, &shown)) << Log().toStdString();
        ASSERT_TRUE(WaitFor([&](const ControlMap &m) { return PagesBuilt(m) > firstCount; },
                            QStringLiteral("the count moving on"), 20000));
        Shot(QStringLiteral("report-cancel-counting-%1").arg(runs + 1));

        // Other input while the report runs, none of which may act: a click on the main menu's
        // Quick Invoice button (where the catalogue leaves it uncovered), then the main window's
        // title bar clicked, which gives it the keyboard, and keys typed into it: Enter, Alt+M
        // (Product Maintenance) and a letter.
        const QStringList windowsShown = WindowNames(shown);
        const ControlMap::Control *quick = shown.FindControl(QStringLiteral("frmMenu"), QStringLiteral("cmdQuickInvoice"));
        const ControlMap::Window *catalogue = shown.FindWindow(kCatalogueWindow);
        ASSERT_TRUE(quick && catalogue) << shown.Text().toStdString();
        X().Click(QPoint(std::max(quick->rect.center().x(), catalogue->frame.right() + 1 + (quick->rect.right() - catalogue->frame.right()) / 2),
                         quick->rect.center().y()));
        const std::optional<XSession::Window> main = X().FindWindow(QStringLiteral("Tallybay Pro"));
        ASSERT_TRUE(main);
        X().Click(QPoint(main->frame.center().x(), (main->frame.top() + main->client.top()) / 2));
        X().Key(QStringLiteral("Return"));
        X().Key(QStringLiteral("Alt+m"));
        X().Type(QStringLiteral("x"));
        QThread::msleep(500);   // time for anything that got through to act
        const ControlMap during = Map();
        Shot(QStringLiteral("report-cancel-other-input-%1").arg(runs + 1));
        EXPECT_GT(PagesBuilt(during), 0) << "the run ended before the stop: " << during.Text().toStdString();
        EXPECT_EQ(WindowNames(during), windowsShown) << "a window came or went while the report ran";
        // The clicks raised the main window; the status window must be back in front of it, with
        // the keyboard, its Cancel button where the map says and not covered.
        const std::optional<XSession::Window> status = X().FindWindow(QStringLiteral("Status"));
        ASSERT_TRUE(status);
        ASSERT_TRUE(WaitFor([&](const ControlMap &) {
            const std::optional<XSession::Window> active = X().ActiveWindow();
            return active && active->id == status->id && X().HasKeyboard(*status);
        }, QStringLiteral("the status window in front, with the keyboard"), 10000));

        // The stop, as the user makes it.
        if (stop.byEscape) {
            X().Key(QStringLiteral("Escape"));
        } else {
            const std::optional<QPoint> cancel = ControlCentre(kStatusWindow, QStringLiteral("cmdCancel"));
            ASSERT_TRUE(cancel);
            X().Click(*cancel);
        }
        ++runs;
        ASSERT_TRUE(WaitFor([&](const ControlMap &m) { return Log().count(kCancelLine) == runs && !m.FindWindow(kStatusWindow); },
                            QStringLiteral("the cancel line in the log, the status window gone"), 20000))
            << Log().toStdString();
        // No preview, no question after it, no window of the input tried during the run; the
        // catalogue back with the keyboard on its list.
        ASSERT_TRUE(WaitForFocus(kCatalogueWindow, QStringLiteral("grdData")));
        QThread::msleep(500);
        const ControlMap after = Map();
        Shot(QStringLiteral("report-cancel-after-%1").arg(runs));
        QStringList windowsBefore = windowsShown;
        windowsBefore.removeAll(kStatusWindow);
        EXPECT_EQ(WindowNames(after), windowsBefore) << "a window came or stayed after the stop";
        EXPECT_TRUE(FilesLeft().isEmpty()) << FilesLeft().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(Log().count(QStringLiteral("User viewing")), 0) << Log().toStdString();
    }
}

} // namespace
} // namespace tb::test
