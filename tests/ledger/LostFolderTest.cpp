// The database's folder removed while the program runs: every booking is refused, each with its
// box, and the log grows by a few lines, not by a line (or three) per booking.
#include "LedgerFixture.h"
#include "ledger/zModAdjustment.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tb {
namespace {

// Answers every box with OK and counts them: the user clicking through the refusals.
class ClickThrough : public vb::PromptHandler {
public:
    ClickThrough() : previous_(vb::CurrentPromptHandler()) { vb::SetPromptHandler(this); }
    ~ClickThrough() override { vb::SetPromptHandler(previous_); }
    int MsgBox(const QString &, int, const QString &) override { return ++boxes, vb::vbOK; }
    QString InputBox(const QString &, const QString &, const QString &, bool *cancelled) override
    {
        if (cancelled) *cancelled = true;
        return QString();
    }
    QString OpenFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString FolderName(const QString &, const QString &) override { return QString(); }
    int boxes = 0;

private:
    vb::PromptHandler *previous_;
};

class LostFolderTest : public test::LedgerTest {};

TEST_F(LostFolderTest, TenThousandRefusedBookingsAddAFewLogLines)
{
    AddProduct(QStringLiteral("P1"), 100.0);
    QTemporaryDir logs;
    strLogFile = logs.filePath(QStringLiteral("tallybay.log"));
    const test::LogRecorder views;
    ASSERT_TRUE(QDir(database.Folder().Path()).removeRecursively());
    ClickThrough user;
    int refused = 0;
    for (int i = 0; i < 10000; ++i) {
        if (!CreateOnHandQtyAdjustmentChange(QStringLiteral("P1"), -1, QString())) ++refused;
        clock.Advance(1);
    }
    EXPECT_EQ(refused, 10000);
    EXPECT_EQ(user.boxes, 10000);
    const QByteArray written = [&] {
        QFile f(strLogFile);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_LT(written.count('\n'), 20) << written.left(2000).constData();
    EXPECT_LT(views.Errors.size(), 10);
    EXPECT_LT(views.History.size(), 10);
    EXPECT_EQ(lngErrorCount, views.Errors.size()) << "the count is what the Errors view lists";
    FlushRepeatedLogLines();
    EXPECT_GE(lngErrorCount, 10000) << "each refusal counts on the status bar once its repeat line is written";
}

} // namespace
} // namespace tb
