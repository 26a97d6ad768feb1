#pragma once
// The reference lists (vendors, classes, usage locations, technicians): one window shows every row
// of its table in the bound grid and opens its record window for New, Edit and Duplicate, hiding
// itself until the record window closes; Delete asks, then runs in one transaction with whatever
// must change in other tables before the row goes. Each list is this one window set by a ListSettings.
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace tb {
namespace grid { class FlexGrid; class BoundDataSource; }

struct ListSettings {
    QString name;          // window name, e.g. "frmVendorMaintenance"
    QString entity;        // the word of captions and messages, e.g. "Vendor"
    QString caption;       // window caption
    QString header;        // header bar text
    QString table;
    QStringList columns;   // column 0 is the row's ID
    QStringList headers;
    QString order;         // ORDER BY column
    std::vector<int> hidden;
    QString recordWindow;
    bool keepOpenOnNew = false;
    bool find = false;     // Find (Ctrl+F, F3, cmdFind), the name column capped, rows sized
    // The statement run in the delete's transaction before the row goes, bound to (now, ID);
    // empty: nothing. It failing stops the delete with the "Unable to delete all references" box.
    QString beforeDelete;
    QString beforeDeleteTable;   // the table that message names; empty: none named
    QString missingTitle = QStringLiteral("Error");   // the title of "Row not found" on a delete
    bool numericID = false;      // the ID column holds a whole number
    // The delete question; empty: the family's WARNING question.
    std::function<QString(const QString &id, const QString &name)> question;
};

class ListWindow : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    explicit ListWindow(ListSettings settings);
    const ListSettings &Settings() const { return settings_; }

    void RefreshGrid(const QString &HighlightID);
    void AddItem();
    void EditItem();
    void DuplicateItem();
    void DeleteItem();

    QString FindText;   // the text last entered for Find (lists with Find)

    forms::Label *Label1 = nullptr;
    forms::CommandButton *cmdAdd = nullptr, *cmdEdit = nullptr, *cmdDuplicate = nullptr, *cmdDelete = nullptr,
                         *cmdFind = nullptr, *cmdClose = nullptr;
    grid::FlexGrid *grdData = nullptr;
    grid::BoundDataSource *DataSelect = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;
    void Form_KeyDown(int &KeyCode, int Shift) override;

private:
    // Unloads and loads the record window afresh and calls its ShowItem; nullptr when it is not there.
    class ListRecord *OpenRecord(const QString &id, bool keepOpen);
    void ShowRecord(ListRecord *w);
    QString Query() const;
    ListSettings settings_;
};

// Brings the list named listWindow back as its record window closes: re-read on highlightID
// first once the window saved anything, then shown. Nothing when the list is not loaded.
void ReturnToList(const QString &listWindow, bool saved, const QString &highlightID);

} // namespace tb
