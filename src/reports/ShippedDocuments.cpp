/*
 * Builds the printed sheets that go with the program, from text held in the code, and writes them
 * as PDF files. A sheet's name picks its builder, which collects pairs of line text and scan code
 * and hands them to one common layout. That layout takes the pairs as an in-memory recordset, so
 * no database is read. Writing goes through the list of names, runs each layout to get its pages
 * and exports them, noting a failure without stopping the rest.
 */
#include "reports/ShippedDocuments.h"

#include "platform/reporting/Layout.h"
#include "platform/reporting/Output.h"
#include "platform/reporting/ReportControls.h"
#include "platform/forms/DesignFonts.h"

#include <QDir>
#include <vector>

namespace tb {

namespace {

namespace r = reporting;

// A titled page of lines; with codes, each line carries its scan code as a Code 128 barcode.
class arShippedDocument : public r::Layout {
public:
    // The intro height is a parameter because the intro text varies in length; the page header
    // grows by the same amount.
    arShippedDocument(const QString &title, const QString &intro, const std::vector<std::pair<QString, QString>> &rows,
                      bool withCodes, int introHeight = 720)
        : Layout(QStringLiteral("arShippedDocument"))
    {
        Caption = title;
        r::Section &ph = AddSection(r::SectionKind::PageHeader, QStringLiteral("PageHeader"));
        // The intro starts at 630, so 780 plus its height leaves 150 free below it: with 720 the
        // intro ends at 1350 in a header of 1500.
        ph.SetHeight(780 + introHeight);
        auto &t = ph.Add<r::Label>(QStringLiteral("lblTitle"));
        t.SetGeometry(90, 90, 10980, 450);
        t.SetCaption(title);
        t.SetFont(forms::DesignFontFamily(), 16, true);
        auto &i = ph.Add<r::Label>(QStringLiteral("lblIntro"));
        i.SetGeometry(90, 630, 10980, introHeight);
        i.SetCaption(intro);
        r::Section &d = AddSection(r::SectionKind::Detail, QStringLiteral("Detail"));
        // The row must hold its tallest control: the barcode ends at 780 within 900, the plain
        // text at 300 within 330.
        d.SetHeight(withCodes ? 900 : 330);
        auto &text = d.Add<r::TextBox>(QStringLiteral("txtText"));
        // Beside a barcode the text ends at 4590, short of the bars at 4800, and sits lower to
        // stand near their middle. Without codes it takes the full width.
        text.SetGeometry(90, withCodes ? 270 : 30, withCodes ? 4500 : 10980, 270);
        text.SetDataField(QStringLiteral("Text"));
        if (withCodes) {
            auto &code = d.Add<r::Barcode>(QStringLiteral("fldCode"));
            code.SetGeometry(4800, 60, 4200, 720);
            code.SetStyle(r::BarcodeStyle::Code128);
            code.SetBarWidth(2);
            code.SetCaptionPosition(r::CaptionPosition::Below);
            code.SetDataField(QStringLiteral("Code"));
        }
        r::Section &pf = AddSection(r::SectionKind::PageFooter, QStringLiteral("PageFooter"));
        pf.SetHeight(400);
        pf.Add<r::Label>(QStringLiteral("Label1")).SetGeometry(90, 90, 540, 270);
        Ctl<r::Label>(QStringLiteral("Label1")).SetCaption(QStringLiteral("Page"));
        auto &page = pf.Add<r::TextBox>(QStringLiteral("Field11"));
        page.SetGeometry(720, 90, 990, 270);
        page.SetSpecial(r::SpecialField::PageNumber);

        // Each row supplies both columns even on sheets without barcodes, where the code is an
        // empty string that no control shows.
        std::vector<std::vector<vb::Variant>> values;
        for (const auto &[line, code] : rows) values.push_back({line, code});
        // The column names must match the data fields set on the controls above, and the order of
        // the values must match the column names.
        DAODataControl1.SetRecordset(dao::Recordset::FromRows({QStringLiteral("Text"), QStringLiteral("Code")}, values));
    }
};

// Makes 18 rows: ten that set a quantity, such as /C/3, and four pairs that change it, such as
// /C+0.5 and /C-0.5. The signs after /C are what separates setting, adding and subtracting.
std::unique_ptr<r::Layout> BarcodeQuantities()
{
    std::vector<std::pair<QString, QString>> rows;
    for (int n = 1; n <= 10; ++n) rows.push_back({QStringLiteral("Quantity becomes %1").arg(n), QStringLiteral("/C/%1").arg(n)});
    // Kept as text so that the printed label and the code carry exactly the same digits.
    for (const char *n : {"0.5", "1", "2", "5"}) {
        rows.push_back({QStringLiteral("Add %1").arg(QLatin1String(n)), QStringLiteral("/C+%1").arg(QLatin1String(n))});
        rows.push_back({QStringLiteral("Subtract %1").arg(QLatin1String(n)), QStringLiteral("/C-%1").arg(QLatin1String(n))});
    }
    return std::make_unique<arShippedDocument>(
        QStringLiteral("Barcode Quantity Scan Sheet"),
        QStringLiteral("Scan a product first, then one of these codes to change the quantity of its line on the repair "
                       "order, count or return."),
        rows, true);
}

// The step numbers are part of the texts, so inserting a step means renumbering those after it.
// Step 2 names the scan sheet by its title, which has to stay the same as in BarcodeQuantities.
std::unique_ptr<r::Layout> Instructions()
{
    const char *const steps[] = {
        "1. Use product on a repair order: press RO/Quote Maintenance or Quick Invoice, scan or type the repair "
        "order ID, then scan each product as you take it.",
        "2. Change a quantity: select the line and scan a code of the Barcode Quantity Scan Sheet, or use the "
        "Plus and Minus buttons.",
        "3. Close a repair order: press Print. The repair order is booked, printed and saved as PDF and JPEG.",
        "4. Receive a delivery: open Purchase Orders, pick the order and scan what arrived, then save.",
        "5. Count the stock: open the physical count, scan each shelf item and enter its quantity, then save.",
        "6. Return items: use Return Items to Inventory for items taken back from a repair order, or the return "
        "to vendor for items sent back.",
        "7. Add or change a product: Product Maintenance; every product needs an ID, a name and a vendor.",
        "8. Reports: press Reports, pick a report, then Preview to look at it first or Print to print it.",
        "9. A scan the program does not know flashes red and is not booked: scan it again or type the ID.",
        "10. Back up the database every day from the Tools menu, and keep a copy away from the shop.",
    };
    std::vector<std::pair<QString, QString>> rows;
    // The texts are read as Latin-1, so a character outside it would not print as written.
    for (const char *s : steps) rows.push_back({QString::fromLatin1(s), QString()});
    return std::make_unique<arShippedDocument>(QStringLiteral("Product Instructions (how to)"),
                                               QStringLiteral("The everyday steps of the shop."), rows, false);
}

std::unique_ptr<r::Layout> Vehicles()
{
    // Printed in the order given here; nothing sorts the list later, so a new make belongs in its
    // alphabetical place.
    const char *const makes[] = {
        "Acura", "Alfa Romeo", "Audi", "BMW", "Buick", "Cadillac", "Chevrolet", "Chrysler", "Dodge", "Fiat", "Ford",
        "Genesis", "GMC", "Honda", "Hyundai", "Infiniti", "Jaguar", "Jeep", "Kia", "Land Rover", "Lexus", "Lincoln",
        "Mazda", "Mercedes-Benz", "Mini", "Mitsubishi", "Nissan", "Porsche", "Ram", "Subaru", "Tesla", "Toyota",
        "Volkswagen", "Volvo",
    };
    std::vector<std::pair<QString, QString>> rows;
    for (const char *m : makes) rows.push_back({QString::fromLatin1(m), QString()});
    return std::make_unique<arShippedDocument>(QStringLiteral("List of Vehicles"),
                                               QStringLiteral("Vehicle makes for the repair orders."), rows, false);
}

// The set-up sheet of a wedge scanner. Scanners of different makers are programmed with codes of
// their own, so the sheet names the settings the program needs and leaves programming them to the
// scanner's manual; its codes are check codes whose text is known here, each printed under its
// bars, so the shop sees at once whether the scanner types them exactly, each followed by Enter.
std::unique_ptr<r::Layout> ScannerSheet(const QString &model)
{
    // Each check shows a different kind of error: mixed case reveals Caps Lock, and the third
    // holds the signs / + . and - that the quantity codes use. For model 5385 the last code is
    // TB-5385.
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("Check 1 - digits"), QStringLiteral("0123456789")},
        {QStringLiteral("Check 2 - capitals and small letters"), QStringLiteral("AbCdXyZ")},
        {QStringLiteral("Check 3 - the signs of the scan commands"), QStringLiteral("/C+0.5-1")},
        {QStringLiteral("Check 4 - a product code with a dash"), QStringLiteral("TB-") + model},
    };
    return std::make_unique<arShippedDocument>(
        QStringLiteral("Program the ") + model + QStringLiteral(" Scanner"),
        QStringLiteral("Tallybay reads the scanner as a keyboard: each scan is typed into the box that has the focus "
                       "and must end with Enter. With the set-up codes in the scanner's own manual, set the scanner to: "
                       "keyboard (USB HID) interface; suffix Enter (CR) after every code; no prefix; Code 128, Code 39 "
                       "and UPC/EAN on. Then open a text editor and scan the check codes below: each must show exactly "
                       "the text printed under its bars, on a line of its own. A missing Enter leaves the texts on one "
                       "line; other letters or signs mean a wrong keyboard layout or Caps Lock."),
        rows, true, 1300);
}

} // namespace

// The names serve both as keys for ShippedDocument and as file names. Each one needs its branch
// there, because WriteShippedDocuments uses the returned layout without testing for null.
QStringList ShippedDocumentNames()
{
    return {QStringLiteral("Barcode Quantities"), QStringLiteral("Instructions"), QStringLiteral("List of Vehicles"),
            QStringLiteral("Program Scanner 5385"), QStringLiteral("Program Scanner 6000")};
}

// Compares the whole name, case included, and returns null for an unknown one. The caller owns the
// layout and must run it before asking for its pages.
std::unique_ptr<reporting::Layout> ShippedDocument(const QString &name)
{
    if (name == QStringLiteral("Barcode Quantities")) return BarcodeQuantities();
    if (name == QStringLiteral("Instructions")) return Instructions();
    if (name == QStringLiteral("List of Vehicles")) return Vehicles();
    if (name == QStringLiteral("Program Scanner 5385")) return ScannerSheet(QStringLiteral("5385"));
    if (name == QStringLiteral("Program Scanner 6000")) return ScannerSheet(QStringLiteral("6000"));
    return nullptr;
}

// Returns true only if each document was written. After a failure the files already written stay
// in the folder.
bool WriteShippedDocuments(const QString &folder)
{
    bool ok = true;
    for (const QString &name : ShippedDocumentNames()) {
        // The try stands inside the loop, so an error in one document still lets the following
        // ones be written.
        try {
            std::unique_ptr<reporting::Layout> l = ShippedDocument(name);
            l->Run();
            // The file takes the name from the list while the PDF gets the layout's title:
            // "Barcode Quantities.pdf" is titled "Barcode Quantity Scan Sheet".
            reporting::ExportPdf(l->Pages(), QDir(folder).filePath(name + QStringLiteral(".pdf")), l->Caption);
        } catch (...) {
            ok = false;   // the build step fails and says which folder
        }
    }
    return ok;
}

} // namespace tb
