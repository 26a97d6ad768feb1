#pragma once
// The list core both pickers share: the seven lookup kinds with their captions, queries, headings
// and column sets, the repair-order and purchase-order lists with their status options, the grid
// bound to DataSelect, the search (Ctrl+F, F3, Find) and the rule for which row counts as chosen.
// frmSelectItemModal and frmSelectItem derive from it and add how the choice is handed back.
#include "platform/dao/Database.h"
#include "platform/forms/Form.h"
#include <QScopeGuard>
#include <QString>
#include <cstdint>

namespace tb {
namespace grid { class FlexGrid; class BoundDataSource; }

// The lookup kinds of InitForm.
enum LookupKind : int32_t {
    LookupTechnician = 1, LookupClass = 2, LookupProduct = 3, LookupRepairOrder = 4,
    LookupPurchaseOrder = 5, LookupUseLocation = 6, LookupVendor = 7,
};

class SelectListForm : public forms::Form {
    Q_OBJECT
public:
    // Kind 4: the repair order the list is narrowed to (any status option); other kinds ignore it.
    QString SelectItemID;
    // Kind 3: a scanned code; the products whose ID, Barcode or Barcode2 it is lead the list (the
    // first of them highlighted), so a picker opened by a scan offers what was scanned.
    QString MatchFirst;

    void PopulateTechnician();
    void PopulateUseLocation();
    void PopulateVendor();
    void PopulateClass();
    void PopulateProduct();
    void PopulateRO();
    void PopulatePO();
    void ReFilterList();
    void ShowOptions(bool DoShow);

    // The design's controls (recreated at every load).
    grid::FlexGrid *grdData = nullptr;
    grid::BoundDataSource *DataSelect = nullptr;
    forms::OptionButton *optOpen = nullptr;
    forms::OptionButton *optClosed = nullptr;
    forms::OptionButton *OptAll = nullptr;
    forms::CommandButton *cmdSave = nullptr;
    forms::CommandButton *cmdFind = nullptr;
    forms::CommandButton *cmdCancel = nullptr;

    int32_t Kind() const { return kind_; }
    const QString &SearchText() const { return searchText_; }

protected:
    explicit SelectListForm(const QString &name);

    // The modeless picker lists seven product columns and three vendor columns.
    virtual bool WideLists() const = 0;
    // Kind 3 of the modeless picker: only this vendor's products when not empty.
    virtual QString SelectVendorFilter() const { return QString(); }
    // Choosing and leaving, as each window hands its choice back.
    virtual void SelectCurrentItem() = 0;
    virtual void cmdCancel_Click() = 0;

    void CreateControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_KeyDown(int &KeyCode, int Shift) override;

    // Fills the list of a kind (false for an invalid kind, nothing changed).
    bool LoadKind(int32_t kind);
    // The chosen row's column text, or "" when the current row is no data row.
    QString CurrentText(int col) const;
    bool HasDataRow() const;
    // The chosen row's ID; "" after telling the user to choose a row.
    QString CurrentIDOrAsk();
    // A message or input box of our own: while it is up, losing the activation is not leaving.
    template <class F> decltype(auto) OwnPrompt(F &&box)
    {
        ownPrompt_ = true;
        const auto down = qScopeGuard([this] { ownPrompt_ = false; });
        return box();
    }
    void Report(const QString &text, const QString &title);
    void cmdFind_Click();
    void FindNext(bool newSearch);

    int32_t kind_ = 0;
    bool ownPrompt_ = false;   // a message or input box of our own is up: not a deactivation

private:
    void LoadList(int32_t kind, const QString &caption, const QString &sql, const dao::Params &params,
                  const QStringList &headings, int dateCol);
    void FinishList();
    QString searchText_;
};

} // namespace tb
