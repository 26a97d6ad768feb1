// Tools > Quick Backup of a shop of about a gigabyte on a real screen, three times in one session:
// the copy takes seconds, and through all of it the status window stands expanded, painted and
// whole, its status log on the screen, also when it is shown again after a hide.
#include "Walk.h"

#include "platform/forms/Twips.h"

#include <QElapsedTimer>
#include <algorithm>
#include <QThread>

namespace tb::test {
namespace {

constexpr int kMegabytes = 1000;

class BackupWalk : public WalkTest {
protected:
    static void SetUpTestSuite() { StartDisplay({1024, 768}); }
};

TEST_F(BackupWalk, TheStatusWindowStaysExpandedAndPaintedThroughEveryCopy)
{
    database->Db().Execute(QStringLiteral("CREATE TABLE zFiller (b BLOB)"));
    database->Db().Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                          "INSERT INTO zFiller SELECT randomblob(1000000) FROM n")
                               .arg(kMegabytes));
    Start();

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        Menu(QStringLiteral("Alt+t"), {QStringLiteral("q")});
        ASSERT_TRUE(X().WaitForWindow(QStringLiteral("Backup?"), 20000)) << Log().toStdString();
        X().Key(QStringLiteral("Return"));

        std::optional<XSession::Window> status = X().WaitForWindow(QStringLiteral("Status"), 20000);
        ASSERT_TRUE(status) << Log().toStdString();
        QElapsedTimer shown;
        shown.start();
        bool begun = false;   // its own mapping first, then it expands: a loaded machine takes its time
        std::vector<QRect> places;
        std::vector<double> blackShares;
        int frame = 0;          // what the window manager's frame adds to the height
        int shot = 0;
        for (; (status = X().FindWindow(QStringLiteral("Status"))); QThread::msleep(100)) {
            const QImage screen = X().Grab();
            // The moments before it first shows painted and expanded belong to its own mapping.
            const bool framed = status->frame != status->client;
            const int expandedNow = forms::ToPixels(5315) - (status->frame.height() - status->client.height());
            begun = begun || (framed && BlackShare(screen, status->client) < 0.2 && status->client.height() >= expandedNow - 1);
            if (!begun) continue;
            places.push_back(status->client);
            // A window being unmapped as the copy ends is found without its frame for a moment:
            // the frame is the window manager's, the same in every sample that has one.
            frame = std::max(frame, status->frame.height() - status->client.height());
            blackShares.push_back(BlackShare(screen, status->client));
            if (shot++ % 10 == 0) Shot(QStringLiteral("backup-%1-%2").arg(round).arg(shot, 3, 10, QLatin1Char('0')));
            if (shown.elapsed() > 120000) break;
        }
        ASSERT_TRUE(X().WaitForWindow(QStringLiteral("Finished"), 120000)) << Log().toStdString();
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(X().WaitForNoWindow(QStringLiteral("Finished"), 20000));

        ASSERT_TRUE(begun) << "the status window was never shown painted and expanded";
        ASSERT_GE(places.size(), 5u) << "the copy was over too soon to be looked at";
        // Expanded: its outer height is the status log's bottom and 500 twips (5315), frame included.
        const int expanded = forms::ToPixels(5315) - frame;
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_GE(places[i].height(), expanded - 1) << "shot " << i << " shows the status window "
                                                        << places[i].height() << " pixels high";
            EXPECT_LT(blackShares[i], 0.2) << "shot " << i << " shows the status window unpainted";
        }
    }
}

} // namespace
} // namespace tb::test
