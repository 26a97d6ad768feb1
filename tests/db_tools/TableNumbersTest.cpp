// Every number column of every table, through the table data editor and its row dialog as a user
// drives them. The rows come from the database's own table definitions, so a new column is covered
// without being named here.
//
// A record whose column holds 1 234 567.8912 (as the column keeps it), the largest value of the
// column's type or a negative one: the row dialog shows it, and the shown text, written back, stores
// the same value with no message. Typed "12,5", "1,250", "3,75" or "1e3" into the column of a new
// row: refused naming the field and the text, the dialog again with that value chosen, nothing
// stored.
#include "core/ModSettings.h"
#include "db_tools/ModTables.h"
#include "db_tools/frmAddData.h"
#include "db_tools/frmEditData.h"
#include "TableEditorFixture.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"
#include "platform/grid/FlexGrid.h"
#include "platform/toolbar/SmartBar.h"
#include "platform/vb/NumberTextMessages.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>
#include <limits>

using namespace tb;
using namespace tb::forms;

namespace {

const char *const kRefused[] = {"12,5", "1,250", "3,75", "1e3"};

bool IsNumber(dao::FieldType t)
{
    using dao::FieldType;
    return t == FieldType::Byte || t == FieldType::Integer || t == FieldType::Long || t == FieldType::Single ||
           t == FieldType::Double || t == FieldType::Currency;
}

// The values a column of the type is filled from: 1 234 567.8912 as it holds it, its largest, its
// most negative (a Byte holds none; a Currency column, kept by the database as a double, holds
// 922 337 203 685 477.5 and reads it back as that Currency).
std::vector<vb::Variant> StoredValues(dao::FieldType t)
{
    using dao::FieldType;
    switch (t) {
    case FieldType::Byte: return {uint8_t(123), uint8_t(255)};
    case FieldType::Integer: return {int16_t(12345), int16_t(32767), int16_t(-32768)};
    case FieldType::Long: return {int32_t(1234567), std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    case FieldType::Single:
        return {1234567.8912f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    case FieldType::Double:
        return {1234567.8912, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    case FieldType::Currency:
        return {vb::Currency::FromRaw(12345678912), vb::Currency::FromRaw(9223372036854775000),
                vb::Currency::FromRaw(-9223372036854775000)};
    default: return {};
    }
}

// A value for a required column that is not the one under test.
vb::Variant Filler(const dao::FieldDef &f)
{
    using dao::FieldType;
    switch (f.Type.Type) {
    case FieldType::Text: return QStringLiteral("K");
    case FieldType::Boolean: return false;
    case FieldType::DateTime: return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    default: return int32_t(1);
    }
}

class TableNumbersTest : public test::FormsTest {
protected:
    void SetUp() override
    {
        savedINI = strINIFile;
        strINIFile = db.Folder().File("tallybay.ini");
    }
    void TearDown() override
    {
        test::FormsTest::TearDown();
        strINIFile = savedINI;
    }
    frmEditData *EditorOn(const QString &table) { return test::OpenTableEditor(table); }
    // The table holding one record: `column` = value, every other required column a filler.
    void OneRecord(const dao::TableDef &t, const QString &column, const vb::Variant &value)
    {
        db.Db().Execute(QStringLiteral("DELETE FROM ") + t.Name);
        QStringList names, marks;
        dao::Params params;
        for (const dao::FieldDef &f : t.Fields) {
            if (f.Name.compare(column, Qt::CaseInsensitive) != 0 && !f.Required) continue;
            names << f.Name;
            marks << QStringLiteral("?");
            params.push_back(f.Name.compare(column, Qt::CaseInsensitive) == 0 ? value : Filler(f));
        }
        db.Db().Execute(QStringLiteral("INSERT INTO ") + t.Name + QStringLiteral(" (") + names.join(", ") +
                            QStringLiteral(") VALUES (") + marks.join(", ") + QStringLiteral(")"),
                        params);
    }
    vb::Variant Stored(const QString &table, const QString &column)
    {
        dao::Recordset rs = db.Db().OpenRecordset(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table);
        return rs.EOF() ? vb::Variant() : rs.Fields(0).Value();
    }
    int Rows(const QString &table)
    {
        return db.Db().OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + table).Fields(0).Value().ToLong();
    }
    // The row dialog's row of a field.
    static int DialogRow(frmAddData *dialog, const QString &field)
    {
        for (int r = 1; r < dialog->grdRow->Rows(); ++r)
            if (dialog->grdRow->TextMatrix(r, 0).compare(field, Qt::CaseInsensitive) == 0) return r;
        return -1;
    }

    test::TestDatabase db;
    QString savedINI;
};

TEST_F(TableNumbersTest, EveryNumberColumnReadsBackWhatItShowsAndRefusesACommaOrAnExponent)
{
    int columns = 0;
    for (const dao::TableDef &t : db.Db().TableDefs()) {
        if (t.Name.startsWith(QLatin1String("MSys"))) continue;
        for (const dao::FieldDef &f : t.Fields) {
            if (!IsNumber(f.Type.Type)) continue;
            ++columns;
            SCOPED_TRACE((t.Name + "." + f.Name).toStdString());
            for (const vb::Variant &value : StoredValues(f.Type.Type)) {
                SCOPED_TRACE(vb::NzText(value).toStdString());
                OneRecord(t, f.Name, value);
                const vb::Variant before = Stored(t.Name, f.Name);
                frmEditData *editor = EditorOn(t.Name);
                ASSERT_EQ(editor->grdDB1->Rows(), 2);
                editor->grdDB1->Select(1, 0);
                modals.Expect("frmAddData", [&](Form *w) {
                    auto *dialog = static_cast<frmAddData *>(w);
                    const int r = DialogRow(dialog, f.Name);
                    ASSERT_GT(r, 0);
                    // The shown text typed again (with a blank after it, so that it is written).
                    dialog->grdRow->SetTextMatrix(r, 1, dialog->grdRow->TextMatrix(r, 1) + QStringLiteral(" "));
                    dialog->SmartToolbar->ClickTool("ADD");
                });
                editor->SmartToolbar->ClickTool("EDIT");   // any message box fails the test
                modals.Verify();
                EXPECT_EQ(Stored(t.Name, f.Name), before) << "the stored value unchanged";
                editor->Unload();
            }
            db.Db().Execute(QStringLiteral("DELETE FROM ") + t.Name);
            frmEditData *editor = EditorOn(t.Name);
            for (const char *typed : kRefused) {
                modals.Expect("frmAddData", [&, typed](Form *w) {
                    auto *dialog = static_cast<frmAddData *>(w);
                    const int r = DialogRow(dialog, f.Name);
                    ASSERT_GT(r, 0);
                    if (typed != kRefused[0]) {
                        EXPECT_EQ(dialog->grdRow->Row(), r) << "the refused value chosen again";
                    }
                    dialog->grdRow->SetTextMatrix(r, 1, QString::fromLatin1(typed));
                    prompts.ExpectMsgBox("Add Error", QStringLiteral("Unable to add the new data ") + f.Name +
                                                          QStringLiteral(" - ") +
                                                          vb::NotANumberMessage(f.Name, QString::fromLatin1(typed)));
                    dialog->SmartToolbar->ClickTool("ADD");
                });
            }
            modals.Expect("frmAddData", [](Form *w) { static_cast<frmAddData *>(w)->SmartToolbar->ClickTool("CANCEL"); });
            editor->SmartToolbar->ClickTool("ADD");
            modals.Verify();
            prompts.Verify();
            EXPECT_EQ(Rows(t.Name), 0) << "nothing stored";
            editor->Unload();
        }
    }
    EXPECT_GT(columns, 0) << "the tables' number columns were found";
}

} // namespace
