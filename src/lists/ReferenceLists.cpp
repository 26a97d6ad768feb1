// What each reference list and record window shows and does beyond the shared windows.
#include "lists/ReferenceLists.h"

#include "core/zModGeneral.h"
#include "lists/KitWindows.h"

namespace tb {

using forms::Forms;

namespace {
// Reads each byte as one Latin-1 character, so pass plain ASCII literals: a UTF-8 sequence for an
// accented letter would come out as two wrong characters.
QString S(const char *text) { return QString::fromLatin1(text); }

// Fills in what the lists have in common and derives the titles from the entity: "Vendor" gives
// the caption "Vendors" and the header "Vendor Maintenance". Callers overwrite what doesn't fit
// afterwards. The headers pair with the columns by position, so both lists need the same length
// and order.
ListSettings List(const char *name, const char *entity, const char *table, QStringList columns, QStringList headers,
              const char *recordWindow)
{
    ListSettings s;
    s.name = S(name);
    s.entity = S(entity);
    s.caption = s.entity + S("s");
    s.header = s.entity + S(" Maintenance");
    s.table = S(table);
    // The first column is the default sort order. It must be read before the next line moves the
    // list away; an empty list would give an empty order.
    s.order = columns.value(0);
    s.columns = std::move(columns);
    s.headers = std::move(headers);
    s.recordWindow = S(recordWindow);
    return s;
}

// A short ID and a description: the usage-location and technician record windows.
RecordSettings ShortRecord(const char *name, const char *entity, const char *table, const char *idLabel,
                       const char *idColumn, const char *nameColumn, const char *listWindow)
{
    RecordSettings s;
    s.name = S(name);
    s.entity = S(entity);
    s.table = S(table);
    s.listWindow = S(listWindow);
    // The ID column comes first as txtItemID because countedID stays empty here. Both boxes are
    // required, with limits of 10 and 25.
    s.boxes = {{S("txtItemID"), S(idLabel), S(idColumn), 10, true},
               {S("txtDescription"), S("Description"), S(nameColumn), 25, true}};
    // Typing an ID no row has turns the window into an empty Add window holding it, instead of
    // putting the old ID back.
    s.refuseRename = false;
    // With "ab1" shown, leaving the box with "AB1" counts as the same ID.
    s.caseBlindID = true;
    // A repeated description only asks; uniqueName, which would refuse it, stays off.
    s.warnSameName = true;
    return s;
}
} // namespace

ListSettings VendorListSettings()
{
    ListSettings s = List("frmVendorMaintenance", "Vendor", "Ze18Vendor",
                      {S("VendorID"), S("VendorName"), S("City"), S("State"), S("WorkPhone")},
                      {S("Vendor ID"), S("Vendor Name"), S("City"), S("State"), S("Work Phone")}, "frmVendorEdit");
    s.find = true;
    // The products stay, without a vendor; orders, the ledger and kit lines keep the ID.
    s.beforeDelete = S("UPDATE Ze18Product SET VendorID = '', DateUpdated = ? WHERE VendorID = ?");
    // The table changed by the statement above, which differs from the list's own. That
    // statement's placeholders take the update date first, then the vendor ID.
    s.beforeDeleteTable = S("Ze18Product");
    return s;
}

// The ID is typed, and refuseRename keeps its default of true, so outside Add mode an unknown ID
// is rejected and the old one returns. Only the ID and the name are required.
RecordSettings VendorRecordSettings()
{
    RecordSettings s;
    s.name = S("frmVendorEdit");
    s.entity = S("Vendor");
    s.table = S("Ze18Vendor");
    s.listWindow = S("frmVendorMaintenance");
    s.boxes = {
        {S("txtItemID"), S("Vendor ID"), S("VendorID"), 25, true},
        {S("txtVendorName"), S("Vendor Name"), S("VendorName"), 50, true},
        {S("txtAddress1"), S("Address 1"), S("Address1"), 50, false},
        {S("txtAddress2"), S("Address 2"), S("Address2"), 50, false},
        {S("txtCity"), S("City"), S("City"), 50, false},
        {S("txtState"), S("State"), S("State"), 25, false},
        {S("txtZip"), S("Zip"), S("Zip"), 10, false},
        {S("txtPhone"), S("Phone"), S("WorkPhone"), 15, false},
        {S("txtFax"), S("Fax"), S("FaxPhone"), 15, false},
        {S("txtEmail"), S("Email Address"), S("Email"), 100, false},
        {S("txtContact"), S("Contact"), S("Contact"), 50, false},
    };
    s.displayMode = true;
    return s;
}

// Starts from the shared defaults and replaces those that don't suit a program-numbered key.
ListSettings ClassListSettings()
{
    ListSettings s = List("frmClassMaintenance", "Class", "Ze18Class", {S("ClassID"), S("ClassName")},
                          {S("Class ID"), S("Class Description")}, "frmClassEdit");
    // The derived plural would read "Classs".
    s.caption = S("Classes");
    // Replaces the default order by ClassID, a number the user never sees.
    s.order = S("ClassName");
    // A position in the columns, not a name: 0 is ClassID. Reordering the columns means changing
    // this too.
    s.hidden = {0};   // the number is the program's: the user sees only the names
    s.numericID = true;
    s.keepOpenOnNew = true;
    // Products never point to a deleted class: they move to class 0 in the delete's transaction.
    s.beforeDelete = S("UPDATE Ze18Product SET ClassID = 0, DateUpdated = ? WHERE ClassID = ?");
    s.missingTitle = S("Delete Error");
    // The first argument, the ID, is left unnamed because its number is hidden; the question
    // quotes the class name instead.
    s.question = [](const QString &, const QString &name) {
        return S("WARNING: Deleting a Class that has been used elsewhere in the system is not recommended.\r\n\r\n"
                 "Are you sure you want to delete Class ") +
               Quote(name) + S(" ?");
    };
    return s;
}

RecordSettings ClassRecordSettings()
{
    RecordSettings s;
    s.name = S("frmClassEdit");
    s.entity = S("Class");
    s.table = S("Ze18Class");
    s.listWindow = S("frmClassMaintenance");
    // Makes the window go without txtItemID, so the first box is the name. If 7 is the highest
    // number, the next class gets 8; once 7 is deleted and 6 is the highest, 7 is given out again.
    s.countedID = S("ClassID");
    // The last argument makes messages say "Description" while the label reads "Class
    // Description".
    s.boxes = {{S("txtDescription"), S("Class Description"), S("ClassName"), 25, true, S("Description")}};
    s.uniqueName = true;
    return s;
}

ListSettings UseLocationListSettings()
{
    ListSettings s = List("frmUseLocationMaintenance", "Usage Location", "Ze18UseLocation",
                      {S("UseLocationID"), S("UseLocationName")}, {S("Location ID"), S("Location Name")},
                      "frmUseLocationEdit");
    s.keepOpenOnNew = true;
    return s;
}

// The column headed "Location Name" in the list is labelled "Description" here; both are
// UseLocationName.
RecordSettings UseLocationRecordSettings()
{
    return ShortRecord("frmUseLocationEdit", "Usage Location", "Ze18UseLocation", "Location ID", "UseLocationID",
                       "UseLocationName", "frmUseLocationMaintenance");
}

ListSettings TechListSettings()
{
    ListSettings s = List("frmTechMaintenance", "Technician", "Ze18Technician", {S("TechID"), S("TechName")},
                      {S("Technician ID"), S("Technician Name")}, "frmTechEdit");
    s.keepOpenOnNew = true;
    return s;
}

RecordSettings TechRecordSettings()
{
    return ShortRecord("frmTechEdit", "Technician", "Ze18Technician", "Technician ID", "TechID", "TechName",
                       "frmTechMaintenance");
}

// Ties each name to its class. The texts must match the name, recordWindow and listWindow values
// in the settings above, so rename them together.
void RegisterListWindows()
{
    Forms::Register<frmVendorMaintenance>(QStringLiteral("frmVendorMaintenance"));
    Forms::Register<frmVendorEdit>(QStringLiteral("frmVendorEdit"));
    Forms::Register<frmClassMaintenance>(QStringLiteral("frmClassMaintenance"));
    Forms::Register<frmClassEdit>(QStringLiteral("frmClassEdit"));
    Forms::Register<frmUseLocationMaintenance>(QStringLiteral("frmUseLocationMaintenance"));
    Forms::Register<frmUseLocationEdit>(QStringLiteral("frmUseLocationEdit"));
    Forms::Register<frmTechMaintenance>(QStringLiteral("frmTechMaintenance"));
    Forms::Register<frmTechEdit>(QStringLiteral("frmTechEdit"));
    RegisterKitWindows();
}

} // namespace tb
