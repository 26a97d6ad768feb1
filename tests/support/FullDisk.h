#pragma once
// A database file that runs out of room at a chosen point, as a file system without free space
// does: SQLite's page limit on the program's connection lets the file grow by a given number of
// pages and no more. A statement that needs one page more fails with "database or disk is full"
// and, like a real full disk, may end the whole transaction it ran in.
#include "platform/vb/Interaction.h"
#include <QString>
#include <QStringList>
#include <sqlite3.h>
#include <functional>
#include <gtest/gtest.h>

namespace tb::test {

class FullDisk {
public:
    // Small pages, packed full: every save needs new pages, so the limit falls inside it.
    static void UseSmallPages(sqlite3 *db)
    {
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA page_size = 512; VACUUM;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    explicit FullDisk(sqlite3 *db, int extraPages = 0) : db_(db) { Allow(extraPages); }
    ~FullDisk() { Allow(1 << 30); }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    // Room for `extraPages` pages beyond the file's present size.
    void Allow(int extraPages)
    {
        const int64_t pages = Number("PRAGMA page_count");
        const QByteArray sql = "PRAGMA max_page_count = " + QByteArray::number(pages + extraPages);
        sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
    }

private:
    int64_t Number(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        const int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        return n;
    }
    sqlite3 *db_;
};

// Answers every message box with its default and keeps what it showed, while it lives.
class ShownBoxes : public vb::PromptHandler {
public:
    ShownBoxes() : previous_(vb::CurrentPromptHandler()) { vb::SetPromptHandler(this); }
    ~ShownBoxes() override { vb::SetPromptHandler(previous_); }
    ShownBoxes(const ShownBoxes &) = delete;
    ShownBoxes &operator=(const ShownBoxes &) = delete;
    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        Shown << title + QStringLiteral(": ") + prompt;
        return (style & 0xF) == vb::vbYesNo || (style & 0xF) == vb::vbYesNoCancel ? vb::vbYes : vb::vbOK;
    }
    QString InputBox(const QString &, const QString &, const QString &defaultText, bool *) override { return defaultText; }
    QString OpenFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString FolderName(const QString &, const QString &) override { return QString(); }
    QStringList Shown;

private:
    vb::PromptHandler *previous_;
};

// Runs `save` with room for 0, 1, 2 ... more pages until it succeeds (true). After every failed
// run `state()` must read as before it, and `failedOnce()` must hold (the failure reported once).
// Gives the pages the save needed (-1 when it never succeeded within `maxPages`).
inline int SweepFullDisk(sqlite3 *db, const std::function<bool()> &save, const std::function<QString()> &state,
                         const std::function<void()> &failedOnce, int maxPages = 200)
{
    for (int room = 0; room <= maxPages; ++room) {
        SCOPED_TRACE(testing::Message() << "room for " << room << " pages");
        const QString before = state();
        bool ok = false;
        {
            FullDisk full(db, room);
            ok = save();
        }
        if (ok) return room;
        const QString after = state();
        EXPECT_EQ(after, before) << "a failed save must leave the database as it was";
        failedOnce();
        if (after != before) return -1;
    }
    return -1;
}

} // namespace tb::test
