#pragma once
// The report parameter dialogs: one small modal window each, asking one thing. The caller loads
// the dialog, sets its value members, shows it modally, reads Cancel and then the values. They
// never touch the database. ParamDialog is their shared shape: header bar, Select (Default) and
// Exit (Cancel) buttons; OptionDialog adds the three options of a flag.
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"
#include <QString>
#include <array>
#include <cstdint>

namespace tb {

class ParamDialog : public forms::Form, public HeaderBar {
    Q_OBJECT
    // The values callers in other window libraries set and read by name.
    Q_PROPERTY(bool Cancel MEMBER Cancel)
public:
    bool Cancel = false;   // True after Exit (or the close box), False after Select
    forms::CommandButton *cmdSave = nullptr;
    forms::CommandButton *cmdCancel = nullptr;

protected:
    ParamDialog(const QString &name, const QString &caption, const QString &header);
    // The window's own controls, in a client of the given size (twips); the buttons go at `buttonsTop`.
    virtual void CreateValueControls() = 0;
    virtual void Save() = 0;        // SaveSelection or SaveDates
    virtual void ShowValues() = 0;  // the starting values into the controls, at activation
    void CreateControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int &CancelUnload, int UnloadMode) override;
    void LayOut(int clientWidth, int buttonsTop, bool dateTips);

private:
    QString caption_, header_;
};

// Three options for a flag: the codes of the options from top to bottom; a flag matching none
// selects the first.
class OptionDialog : public ParamDialog {
    Q_OBJECT
public:
    void SaveSelection();

protected:
    OptionDialog(const QString &name, const QString &caption, const std::array<const char *, 3> &optionNames,
                 const std::array<const char *, 3> &captions, const std::array<int, 3> &codes);
    virtual int Flag() const = 0;
    virtual void SetFlag(int value) = 0;
    void CreateValueControls() override;
    void Save() override { SaveSelection(); }
    void ShowValues() override;
    forms::OptionButton *Option(int i) const { return options_[i]; }

private:
    std::array<const char *, 3> names_, captions_;
    std::array<int, 3> codes_;
    std::array<forms::OptionButton *, 3> options_{};
};

class frmSelectStatus : public OptionDialog {
    Q_OBJECT
    Q_PROPERTY(uchar StatusFlag MEMBER StatusFlag)
public:
    frmSelectStatus();
    uint8_t StatusFlag = 0;   // 0 both, 1 active, 2 inactive
    forms::OptionButton *OptBoth = nullptr, *optActive = nullptr, *optInactive = nullptr;

protected:
    int Flag() const override { return StatusFlag; }
    void SetFlag(int v) override { StatusFlag = static_cast<uint8_t>(v); }
    void CreateValueControls() override;
};

class frmSelectIncluded : public OptionDialog {
    Q_OBJECT
    Q_PROPERTY(uchar IncludedFlag MEMBER IncludedFlag)
public:
    frmSelectIncluded();
    uint8_t IncludedFlag = 0;   // 0 both, 1 included only, 2 not-included only
    forms::OptionButton *OptBoth = nullptr, *optIncluded = nullptr, *optNotIncluded = nullptr;

protected:
    int Flag() const override { return IncludedFlag; }
    void SetFlag(int v) override { IncludedFlag = static_cast<uint8_t>(v); }
    void CreateValueControls() override;
};

class frmSelectQty : public OptionDialog {
    Q_OBJECT
    Q_PROPERTY(uchar StatusFlag MEMBER StatusFlag)
public:
    frmSelectQty();
    uint8_t StatusFlag = 0;   // 0 all non-zero, 1 positive, 2 negative
    forms::OptionButton *OptBoth = nullptr, *optPosOnly = nullptr, *optNegOnly = nullptr;

protected:
    int Flag() const override { return StatusFlag; }
    void SetFlag(int v) override { StatusFlag = static_cast<uint8_t>(v); }
    void CreateValueControls() override;
};

// Opens on "Billable Only" at every activation, whatever the last use chose.
class frmSelectBillable : public OptionDialog {
    Q_OBJECT
    Q_PROPERTY(short billableFlag MEMBER billableFlag)
public:
    frmSelectBillable();
    int16_t billableFlag = 0;   // -1 billable only, 0 non-billable only, 1 both
    forms::OptionButton *optBoth = nullptr, *OptBillable = nullptr, *optNonBillable = nullptr;

protected:
    int Flag() const override { return billableFlag; }
    void SetFlag(int v) override { billableFlag = static_cast<int16_t>(v); }
    void CreateValueControls() override;
    void ShowValues() override;
};

} // namespace tb
