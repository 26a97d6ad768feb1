#pragma once
// A database made from the real template in a temporary folder, opened through the layer, with a
// fake clock so lock waits never sleep.
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"
#include "platform/system/Clock.h"
#include "schema/Schema.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tb::test {

class DaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::SetClock(&clock);
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("TalBay.mdb"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/") + schema::TemplateFileName(), path))
            << "the template is built by the tb_template target";
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        db = dao::OpenDatabase(path);
    }
    void TearDown() override
    {
        while (dao::DefaultWorkspace().InTransaction()) dao::DefaultWorkspace().Rollback();
        db.Close();
        sys::SetClock(nullptr);
    }

    // The error number a statement raises, 0 when it raises none.
    template <class F> static int ErrorOf(F &&f)
    {
        try {
            f();
        } catch (const dao::Error &e) {
            return e.Number;
        }
        return 0;
    }

    sys::FakeClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 0, 0))};
    QTemporaryDir dir;
    QString path;
    dao::Database db;
};

} // namespace tb::test
