#pragma once
// The date parameter dialogs: a date range (with or without the adjustment-quantity sign) and a
// month. The date labels follow every change of the calendars, by the mouse or by the keys;
// Select stores what the calendars show.
#include "dialogs/ParamDialog.h"
#include <QDate>

class QCalendarWidget;

namespace tb {

class DateRangeDialog : public ParamDialog {
    Q_OBJECT
    Q_PROPERTY(QDate DateStart MEMBER DateStart)
    Q_PROPERTY(QDate DateEnd MEMBER DateEnd)
public:
    QDate DateStart;
    QDate DateEnd;

    void SaveDates();
    void UpdateLabels();

    QCalendarWidget *MonthStart = nullptr;
    QCalendarWidget *MonthEnd = nullptr;
    forms::Label *lblStart = nullptr, *lblEnd = nullptr, *lblTo = nullptr;
    forms::Label *lblDateStart = nullptr, *lblDateEnd = nullptr;
    forms::CommandButton *cmdAllDates = nullptr;

protected:
    DateRangeDialog(const QString &name, const QString &header);
    void CreateValueControls() override;
    void Save() override { SaveDates(); }
    void ShowValues() override;
    virtual void SaveExtra() {}
    int optionsTop_ = 0;   // where a subclass adds its row of options
};

class frmSelectDateRange : public DateRangeDialog {
    Q_OBJECT
public:
    frmSelectDateRange();
};

class frmSelectDateRangeAndQty : public DateRangeDialog {
    Q_OBJECT
    Q_PROPERTY(short qtyMode MEMBER qtyMode)
public:
    frmSelectDateRangeAndQty();
    int16_t qtyMode = 0;   // 0 all, 1 above 0, 2 below 0
    forms::OptionButton *Option1 = nullptr, *Option2 = nullptr, *Option4 = nullptr;

protected:
    void CreateValueControls() override;
    void ShowValues() override;
    void SaveExtra() override;
};

class frmSelectMonthYear : public ParamDialog {
    Q_OBJECT
    Q_PROPERTY(QDate DateStart MEMBER DateStart)
public:
    frmSelectMonthYear();
    QDate DateStart;   // the whole date chosen; the reports take its month
    void SaveDates();
    QCalendarWidget *MonthStart = nullptr;

protected:
    void CreateValueControls() override;
    void Save() override { SaveDates(); }
    void ShowValues() override;
};

} // namespace tb
