/*
 * Lets the user pick a date range, a range with a quantity filter, or a single day standing for a
 * month, each on calendars. The dialogs fill in steps of ParamDialog: one builds the controls, one
 * shows the current values and one stores the choice. DateStart and DateEnd carry the dates in and
 * out. Storing clears Cancel and hides the dialog rather than unloading it, so the values can
 * still be read afterwards.
 */
#include "dialogs/DateDialogs.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Twips.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbFormat.h"

#include <QCalendarWidget>

namespace tb {

using namespace forms;

namespace {
// Positions are given in twips like those of the other controls, but a Qt widget takes pixels,
// hence the conversion.
QCalendarWidget *AddCalendar(Form *f, const QString &name, int left, int top)
{
    auto *c = f->Add<QCalendarWidget>(name);
    c->setGeometry(ToPixels(left), ToPixels(top), ToPixels(3600), ToPixels(2700));
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    return c;
}

// An invalid date gives an empty caption instead of being passed to the formatter.
QString ShortDate(const QDate &d) { return d.isValid() ? vb::Format(vb::Variant(QDateTime(d, QTime())), QStringLiteral("Short Date")) : QString(); }

// With no valid date to show, the calendar keeps the selection it already has.
void ShowDate(QCalendarWidget *c, const QDate &d)
{
    if (d.isValid()) c->setSelectedDate(d);
}
} // namespace

DateRangeDialog::DateRangeDialog(const QString &name, const QString &header)
    : ParamDialog(name, QStringLiteral("Select Date Range"), header)
{
}

void DateRangeDialog::CreateValueControls()
{
    // Each caption right before its calendar: its access key takes the keyboard there.
    lblStart = Add<Label>(QStringLiteral("lblStart"));
    lblStart->SetCaption(QStringLiteral("&Start Date"));
    lblStart->Move(240, 840, 3600, 255);
    MonthStart = AddCalendar(this, QStringLiteral("MonthStart"), 240, 1110);
    lblEnd = Add<Label>(QStringLiteral("lblEnd"));
    lblEnd->SetCaption(QStringLiteral("&End Date"));
    lblEnd->Move(4200, 840, 3600, 255);
    MonthEnd = AddCalendar(this, QStringLiteral("MonthEnd"), 4200, 1110);
    // Every change of either calendar, by mouse or by key (arrows, Page Up and Down), shows at once.
    connect(MonthStart, &QCalendarWidget::selectionChanged, this, [this] { UpdateLabels(); });
    connect(MonthEnd, &QCalendarWidget::selectionChanged, this, [this] { UpdateLabels(); });
    lblDateStart = Add<Label>(QStringLiteral("lblDateStart"));
    lblDateStart->Move(240, 3900, 3600, 255);
    lblDateStart->setAlignment(Qt::AlignCenter);
    lblTo = Add<Label>(QStringLiteral("lblTo"));
    lblTo->SetCaption(QStringLiteral("To"));
    lblTo->setAlignment(Qt::AlignCenter);
    lblTo->Move(3840, 3900, 360, 255);
    lblDateEnd = Add<Label>(QStringLiteral("lblDateEnd"));
    lblDateEnd->Move(4200, 3900, 3600, 255);
    lblDateEnd->setAlignment(Qt::AlignCenter);
    cmdAllDates = Add<CommandButton>(QStringLiteral("cmdAllDates"));
    cmdAllDates->SetCaption(QStringLiteral("&All Dates"));
    cmdAllDates->SetToolTipText(QStringLiteral("Include all dates on the report"));
    // Takes 1900 to 2200 as the range, stores it and closes the dialog in one click, with no
    // further confirmation.
    cmdAllDates->Click = [this] {
        MonthStart->setSelectedDate(QDate(1900, 1, 1));
        MonthEnd->setSelectedDate(QDate(2200, 1, 1));
        UpdateLabels();
        SaveDates();
    };
    // Leaves the derived dialog a place for its options below the date captions, which end at 3900
    // + 255 = 4155.
    optionsTop_ = 4320;
    LayOut(8040, 4380, true);
    cmdAllDates->Move(240, 4380, 1260, 420);
}

void DateRangeDialog::ShowValues()
{
    // Each step is guarded by itself, so trouble with one date does not keep the other from being
    // shown.
    IgnoreErrors([&] { ShowDate(MonthStart, DateStart); });
    IgnoreErrors([&] { ShowDate(MonthEnd, DateEnd); });
    IgnoreErrors([&] { UpdateLabels(); });
}

void DateRangeDialog::UpdateLabels()
{
    lblDateEnd->SetCaption(ShortDate(MonthEnd->selectedDate()));
    lblDateStart->SetCaption(ShortDate(MonthStart->selectedDate()));
}

void DateRangeDialog::SaveDates()
{
    Cancel = false;
    DateStart = MonthStart->selectedDate();
    DateEnd = MonthEnd->selectedDate();
    // The calendars can be set in either order: a start of May 10 and an end of May 1 are stored
    // as May 1 to May 10, so DateStart is not after DateEnd.
    if (DateStart > DateEnd) std::swap(DateStart, DateEnd);
    // Lets a derived dialog store its own values while the dialog is still showing; an error there
    // does not stop it from closing.
    IgnoreErrors([&] { SaveExtra(); });
    Hide();
}

frmSelectDateRange::frmSelectDateRange() : DateRangeDialog(QStringLiteral("frmSelectDateRange"), QStringLiteral("Select Date Range")) {}

frmSelectDateRangeAndQty::frmSelectDateRangeAndQty()
    : DateRangeDialog(QStringLiteral("frmSelectDateRangeAndQty"), QStringLiteral("Select Date Range and AdjQty"))
{
}

void frmSelectDateRangeAndQty::CreateValueControls()
{
    // The base must run first: it creates cmdAllDates and sets optionsTop_, both used below.
    DateRangeDialog::CreateValueControls();
    const char *const names[] = {"Option1", "Option2", "Option4"};
    const char *const captions[] = {"All Adjustment Quantities", "Adjustment Quantities > 0", "Adjustment Quantities < 0"};
    OptionButton *opts[3];
    for (int i = 0; i < 3; ++i) {
        opts[i] = Add<OptionButton>(QString::fromLatin1(names[i]));
        opts[i]->SetCaption(QString::fromLatin1(captions[i]));
        // The options start at 240, 2840 and 5440; the last ends at 7960, just inside the width of
        // 8040.
        opts[i]->Move(240 + i * 2600, optionsTop_, 2520, 315);
    }
    Option1 = opts[0], Option2 = opts[1], Option4 = opts[2];
    // Lays the dialog out a second time with the buttons at 4320 + 480 = 4800, clear of the
    // options, which end at 4635. All Dates has to be moved along with them.
    LayOut(8040, optionsTop_ + 480, true);
    cmdAllDates->Move(240, optionsTop_ + 480, 1260, 420);
}

void frmSelectDateRangeAndQty::ShowValues()
{
    DateRangeDialog::ShowValues();
    // Every showing starts with all quantities; an earlier choice is not brought back.
    IgnoreErrors([&] { Option1->SetValue(true); });
}

void frmSelectDateRangeAndQty::SaveExtra()
{
    // 0 stands for all quantities, 1 for those above zero and 2 for those below. Option4 is the
    // third button despite its number.
    if (Option1->Value()) qtyMode = 0;
    else if (Option2->Value()) qtyMode = 1;
    else if (Option4->Value()) qtyMode = 2;
}

frmSelectMonthYear::frmSelectMonthYear() : ParamDialog(QStringLiteral("frmSelectMonthYear"), QStringLiteral("Select Month"), QStringLiteral("Select Month")) {}

void frmSelectMonthYear::CreateValueControls()
{
    MonthStart = AddCalendar(this, QStringLiteral("MonthStart"), 240, 840);
    LayOut(4080, 3720, true);
}

void frmSelectMonthYear::ShowValues() { IgnoreErrors([&] { ShowDate(MonthStart, DateStart); }); }

void frmSelectMonthYear::SaveDates()
{
    Cancel = false;
    // Stores the very day that was picked, not the first of its month, so a reader should use only
    // its month and year.
    DateStart = MonthStart->selectedDate();
    Hide();
}

} // namespace tb

#include "moc_DateDialogs.cpp"
