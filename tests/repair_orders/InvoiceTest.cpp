// The invoice records: every property gives back what was written into it and only that; a new
// record is empty; the header and the items are shared with whoever else holds them.
#include "repair_orders/invoice/Class1.h"
#include <functional>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// One property: write the value, then every property's reading of the record as text, so a write
// that lands in a neighbour shows.
template <class R> struct Property {
    const char *name;
    // Sets one fixed value through the property's own setter.
    std::function<void(R &)> write;
    std::function<QString(const R &)> read;
    // The text that read must give after write. It has to differ from a new record's reading, or a
    // setter that does nothing would pass.
    const char *written;
};

// Writes one property at a time and then reads them all: the written one must give its text, the
// others what a new record gives. A setter that stores into the wrong field therefore fails twice,
// once for each field.
template <class R> void ExpectRoundTrips(const std::vector<Property<R>> &props)
{
    for (const auto &p : props) {
        SCOPED_TRACE(p.name);
        // A new record for each property, so that earlier writes cannot hide a wrong one.
        R record;
        p.write(record);
        for (const auto &other : props) {
            // Both loops run over the same vector by reference, so equal addresses mean the same
            // property.
            const QString expected = &other == &p ? QString::fromLatin1(p.written) : other.read(R());
            EXPECT_EQ(other.read(record), expected) << other.name;
        }
    }
}

// Four decimals show everything a Currency holds: the raw value 123456789 counts ten-thousandths
// and reads 12345.6789.
QString Money(vb::Currency c) { return QString::number(c.ToDouble(), 'f', 4); }

TEST(InvoiceRecordTest, HeaderPropertiesRoundTrip)
{
    using H = ProductHeader;
    // Every value is different, so a mix-up between two properties shows in the text.
    ExpectRoundTrips<H>({
        {"InvoiceNumber", [](H &h) { h.SetInvoiceNumber("INV-0042"); }, [](const H &h) { return h.InvoiceNumber(); }, "INV-0042"},
        {"AccountNumber", [](H &h) { h.SetAccountNumber("ACC 7"); }, [](const H &h) { return h.AccountNumber(); }, "ACC 7"},
        {"BillToName", [](H &h) { h.SetBillToName("Bayside Collision"); }, [](const H &h) { return h.BillToName(); }, "Bayside Collision"},
        {"Address", [](H &h) { h.SetAddress("12 Harbor Road"); }, [](const H &h) { return h.Address(); }, "12 Harbor Road"},
        {"City", [](H &h) { h.SetCity("Portland"); }, [](const H &h) { return h.City(); }, "Portland"},
        {"State", [](H &h) { h.SetState("OR"); }, [](const H &h) { return h.State(); }, "OR"},
        {"Phone", [](H &h) { h.SetPhone("(503) 555-0100"); }, [](const H &h) { return h.Phone(); }, "(503) 555-0100"},
    });
    EXPECT_EQ(ProductHeader().InvoiceNumber(), "");
}

TEST(InvoiceRecordTest, ItemPropertiesRoundTrip)
{
    using I = ProductItem;
    auto n = [](int16_t v) { return QString::number(v); };
    // ItemID and Qty take the two ends of the int16_t range, -32768 and 32767, so a narrower field
    // would show.
    ExpectRoundTrips<I>({
        {"ItemID", [](I &i) { i.SetItemID(-32768); }, [n](const I &i) { return n(i.ItemID()); }, "-32768"},
        {"LineNumber", [](I &i) { i.SetLineNumber(12); }, [n](const I &i) { return n(i.LineNumber()); }, "12"},
        {"ProductID", [](I &i) { i.SetProductID("12E5"); }, [](const I &i) { return i.ProductID(); }, "12E5"},
        {"ProductName", [](I &i) { i.SetProductName("Clear coat"); }, [](const I &i) { return i.ProductName(); }, "Clear coat"},
        {"UOM", [](I &i) { i.SetUOM("QT"); }, [](const I &i) { return i.UOM(); }, "QT"},
        {"Qty", [](I &i) { i.SetQty(32767); }, [n](const I &i) { return n(i.Qty()); }, "32767"},
        {"BOQty", [](I &i) { i.SetBOQty(3); }, [n](const I &i) { return n(i.BOQty()); }, "3"},
        {"Price", [](I &i) { i.SetPrice(vb::Currency::FromRaw(123456789)); }, [](const I &i) { return Money(i.Price()); },
         "12345.6789"},
        {"Cost", [](I &i) { i.SetCost(vb::Currency::FromDouble(-4.65)); }, [](const I &i) { return Money(i.Cost()); },
         "-4.6500"},
    });
    EXPECT_EQ(ProductItem().Price(), vb::Currency());
}

TEST(InvoiceRecordTest, TheInvoiceSharesItsHeaderAndItems)
{
    Class1 invoice;
    EXPECT_EQ(invoice.ShopID(), 0);
    // A new invoice has no header or items, so both pointers are null until they are set.
    EXPECT_EQ(invoice.Header(), nullptr);
    EXPECT_EQ(invoice.Items(), nullptr);
    invoice.SetShopID(-7);
    EXPECT_EQ(invoice.ShopID(), -7);

    auto header = std::make_shared<ProductHeader>();
    auto items = std::make_shared<ProductItems>();
    invoice.SetHeader(header);
    invoice.SetItems(items);
    // Both objects are changed after they were handed over, so the invoice sees the changes only
    // if it shares them.
    header->SetInvoiceNumber("INV-1");
    items->push_back(std::make_shared<ProductItem>());
    EXPECT_EQ(invoice.Header()->InvoiceNumber(), "INV-1") << "the same header, not a copy";
    EXPECT_EQ(invoice.Items()->size(), 1u);

    // A weak pointer does not keep the header alive, so it can tell when the last owner has let
    // go.
    std::weak_ptr<ProductHeader> held = header;
    // Drops the test's own hold, which leaves the invoice as the only owner.
    header.reset();
    EXPECT_FALSE(held.expired()) << "the invoice keeps its header";
    invoice.SetHeader(std::make_shared<ProductHeader>());
    EXPECT_TRUE(held.expired()) << "setting it again lets go of the old one";
}

} // namespace
