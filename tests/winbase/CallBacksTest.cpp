// Sibling windows reach each other by name and call-back interface: a caller registered under its
// name gets the picker's choice; a tag that names no such window gets nothing.
#include "platform/forms/Form.h"
#include "support/FormTestHelpers.h"
#include "winbase/CallBacks.h"
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

// A stand-in for the repair-order editor: it takes both kinds of choice.
class FakeROEdit : public Form, public ProductSelectedCaller, public ROSelectedCaller {
public:
    // The name handed to Form is the one SetUp registers the class under, so a lookup by name and
    // the window's own name agree.
    FakeROEdit() : Form(QStringLiteral("frmROEdit")) {}
    void ProductSelected(const QString &itemID, const QString &vendorID, const QString &vendorUOM) override
    {
        // The bars keep the three fields apart, so an empty one still shows: item P1 alone is
        // recorded as "P1||".
        products << itemID + QLatin1Char('|') + vendorID + QLatin1Char('|') + vendorUOM;
    }
    // No separator here: item "1001" with order -1 is recorded as "1001-1", where the hyphen is
    // the minus sign.
    void ROSelected(const QString &itemID, int32_t orderID) override { orders << itemID + QString::number(orderID); }
    QStringList products, orders;
};

// A window that takes no choice at all.
class FakeOther : public Form {
public:
    FakeOther() : Form(QStringLiteral("frmPOReceive")) {}
};

class CallBacksTest : public test::FormsTest {
protected:
    void SetUp() override
    {
        Forms::Register<FakeROEdit>(QStringLiteral("frmROEdit"));
        Forms::Register<FakeOther>(QStringLiteral("frmPOReceive"));
    }
    void TearDown() override
    {
        Forms::Unregister(QStringLiteral("frmROEdit"));
        Forms::Unregister(QStringLiteral("frmPOReceive"));
        test::FormsTest::TearDown();
    }
};

TEST_F(CallBacksTest, CallerTagsFindTheRegisteredWindowAndItsCallBack)
{
    struct Case { const char *tag, *window; };
    // A trailing "product" or "ro" is cut off in either case and blanks around the tag are
    // dropped, while the rest keeps its spelling. A tag with neither ending is the window name
    // itself.
    const Case cases[] = {
        {"frmroeditproduct", "frmroedit"}, {"frmROEditro", "frmROEdit"}, {"frmROEdit", "frmROEdit"}, {"  frmquoteRO ", "frmquote"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CallerWindowName(QString::fromLatin1(c.tag)), QString::fromLatin1(c.window)) << c.tag;

    auto *product = CallerOf<ProductSelectedCaller>(QStringLiteral("frmroeditproduct"));
    ASSERT_NE(product, nullptr);
    // Called through the interface, so the two arguments left out take the defaults declared
    // there; the recorded "P1||" shows them to be empty.
    product->ProductSelected(QStringLiteral("P1"));
    CallerOf<ROSelectedCaller>(QStringLiteral("FRMROEDITRO"))->ROSelected(QStringLiteral("1001"), -1);
    auto *edit = Forms::Instance<FakeROEdit>();
    EXPECT_TRUE(edit->IsLoaded()) << "the caller is loaded for its call-back";
    EXPECT_EQ(edit->products, QStringList{QStringLiteral("P1||")});
    EXPECT_EQ(edit->orders, QStringList{QStringLiteral("1001-1")});
}

TEST_F(CallBacksTest, ATagWithoutSuchACallerGivesNothing)
{
    // This window is registered, so the name is found; the result is null because its class does
    // not implement the interface asked for.
    EXPECT_EQ(CallerOf<ProductSelectedCaller>(QStringLiteral("frmporeceiveproduct")), nullptr) << "no call-back";
    EXPECT_EQ(CallerOf<ProductSelectedCaller>(QStringLiteral("frmnosuchwindowproduct")), nullptr) << "no window";
    EXPECT_EQ(CallerOf<ProductSelectedCaller>(QString()), nullptr);
    EXPECT_EQ(Forms::ByName(QStringLiteral("frmNoSuchWindow")), nullptr);
}

} // namespace
