// The vendor drop-down as the product and purchase-order windows open it under their vendor box.
#include "core/ModDB.h"
#include "dialogs/frmDropdownDAO.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"

using namespace tb;
using namespace tb::forms;

namespace {

class VendorBox : public Form {
public:
    VendorBox() : Form(QStringLiteral("VendorBox")) {}
    TextBox *txtVendorID = nullptr;
    Label *lblVendorName = nullptr;
    Label *lblVendorEvent = nullptr;
    QStringList seen;

protected:
    void CreateControls() override
    {
        SetClientSize(6000, 2000);
        txtVendorID = Add<TextBox>("txtVendorID");
        txtVendorID->Move(120, 120, 2000, 315);
        lblVendorName = Add<Label>("lblVendorName");
        lblVendorName->Move(2200, 120, 3000, 315);
        lblVendorEvent = Add<Label>("lblVendorEvent");
        lblVendorEvent->Change = [this] {
            seen << txtVendorID->Text() + "|" + lblVendorName->Caption() + "|" + lblVendorEvent->Caption();
        };
    }
};

class DropdownTest : public test::FormsTest {
protected:
    void Vendors(int n)
    {
        for (int i = 1; i <= n; ++i)
            database.Db().Execute("INSERT INTO Ze18Vendor (VendorID, VendorName, City) VALUES (?, ?, 'Town')",
                                  {QString("V%1").arg(i, 2, 10, QChar('0')), QString("Vendor %1").arg(i)});
    }
    frmDropdownDAO *Open(const QString &text = QString())
    {
        box = Forms::Get<VendorBox>();
        box->Show();
        box->txtVendorID->SetText(text);
        auto *d = Forms::Instance<frmDropdownDAO>();
        d->TargetCtlID = box->txtVendorID;
        d->TargetCtlName = box->lblVendorName;
        d->TargetCtlEvent = box->lblVendorEvent;
        d->Captions = "Vendor ID|Vendor Name|City";
        d->SelectSQL = "Select VendorID, VendorName, City from Ze18Vendor order by VendorID";
        d->InitForm();
        d->Show();
        test::ProcessEvents();
        return d;
    }
    test::TestDatabase database;
    VendorBox *box = nullptr;
};

TEST_F(DropdownTest, HeightFollowsTheRowsUpToMaxRows)
{
    struct Case {
        int vendors, shown;
    } cases[] = {{20, 16}, {5, 6}, {0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vendors);
        database.Db().Execute("DELETE FROM Ze18Vendor");
        Vendors(c.vendors);
        frmDropdownDAO *d = Open();
        EXPECT_EQ(d->MaxRows, 16);
        int sum = 0;
        for (int col = 0; col < d->fg->Cols(); ++col) sum += d->fg->ColWidth(col);
        const int extra = d->fg->Width() < sum ? d->fg->RowHeight(0) : 0;
        EXPECT_EQ(d->Height(), d->fg->RowHeight(0) * c.shown + extra + 65);
        EXPECT_EQ(d->Width(), 9135);
        d->Dispose();
    }
}

TEST_F(DropdownTest, ThePreselectionAndEnterWriteIDNameThenEvent)
{
    Vendors(3);
    database.Db().Execute("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('ACME', 'Acme Supply')");
    frmDropdownDAO *d = Open(" acme ");
    EXPECT_EQ(d->fg->TextMatrix(d->fg->Row(), 0), "ACME");
    test::PressKey(d->fg, Qt::Key_Return);
    test::ProcessEvents();
    EXPECT_EQ(box->seen, QStringList({"ACME|Acme Supply|ACME"}));
    EXPECT_FALSE(d->IsLoaded());
    d = Open("AC");
    EXPECT_EQ(d->fg->Row(), 1);
}

TEST_F(DropdownTest, EscapeAndDeactivationWriteNothing)
{
    Vendors(3);
    frmDropdownDAO *d = Open();
    test::PressKey(d->fg, Qt::Key_Escape);
    EXPECT_FALSE(d->IsLoaded());
    d = Open();
    box->SetFocus();
    test::ProcessEvents();
    EXPECT_FALSE(d->IsLoaded());
    EXPECT_TRUE(box->seen.isEmpty());
    EXPECT_EQ(box->txtVendorID->Text(), "");
}

TEST_F(DropdownTest, ABadQueryIsLoggedWithoutABox)
{
    test::LogRecorder log;
    box = Forms::Get<VendorBox>();
    auto *d = Forms::Instance<frmDropdownDAO>();
    d->TargetCtlID = box->txtVendorID;
    d->SelectSQL = "Select Nothing from NoSuchTable";
    d->InitForm();
    ASSERT_EQ(log.Errors.size(), 1);
    EXPECT_TRUE(log.Errors[0].contains("Error in frmDropdownDAO - RefreshGrid - Select Nothing from NoSuchTable.  "));
}

TEST_F(DropdownTest, ColumnReferences)
{
    Vendors(2);
    frmDropdownDAO *d = Open();
    EXPECT_EQ(d->GetColumnNumFromHeader(" vendor name "), 1);
    EXPECT_EQ(d->GetColumnNumFromHeader("2"), 2);
    EXPECT_EQ(d->GetColumnNumFromHeader("7"), -1);
    EXPECT_EQ(d->GetColumnNumFromHeader(""), -1);
    EXPECT_EQ(d->GetColumnNumFromHeader("Zip"), -1);
}

} // namespace
