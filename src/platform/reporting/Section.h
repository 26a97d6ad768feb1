#pragma once
// A section of a report design: its kind, height, print options and controls in their fixed order.
#include "platform/reporting/ReportControls.h"
#include <QString>
#include <memory>
#include <vector>

namespace tb::reporting {

class Layout;

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };
enum class NewPage { None, Before, After, BeforeAfter };
enum class ColumnDirection { DownAcross, AcrossDown };

// Layout action bits of one occurrence: print it, move to the next position, fetch the next row.
// The default is all three; 2 alone passes the position over without printing or fetching.
enum LayoutActionBits : int { laPrintSection = 1, laMoveLayout = 2, laNextRecord = 4, laDefault = 7 };

// The sections whose names the layouts' events go by.
enum class SectionEvents {
    None, ReportHeader, PageHeader, GroupHeader1, GroupHeader2, GroupHeader3, Detail,
    GroupFooter1, GroupFooter2, GroupFooter3, PageFooter, ReportFooter
};

struct SectionProps {
    double Height = 0;
    bool Visible = true;
    bool CanGrow = true, CanShrink = false, KeepTogether = false;
    NewPage PageBreak = NewPage::None;
    QString GroupField;                      // group headers: the field whose change starts a group
    vb::Variant GroupNullKey;                // group headers: the key a null field counts as (empty: its own)
    int ColumnCount = 1;                     // detail: labels across the print width
    double ColumnSpacing = 0;
    ColumnDirection Direction = ColumnDirection::DownAcross;
    QColor BackColor;
};

class Section {
public:
    Section(Layout &layout, SectionKind kind, const QString &name);
    Section(const Section &) = delete;
    Section &operator=(const Section &) = delete;

    const QString &Name() const { return name_; }
    // Which of the layout's events the section raises, by its name (case aside), found once.
    SectionEvents Events() const { return events_; }
    SectionKind Kind() const { return kind_; }
    Layout &Owner() const { return layout_; }
    const SectionProps &Props() const { return cur_; }

    double Height() const { return cur_.Height; }
    bool Visible() const { return cur_.Visible; }
    const QString &GroupField() const { return cur_.GroupField; }

    template <class F> void Change(F &&f)
    {
        f(cur_);
        if (!Running()) f(design_);
    }
    void SetHeight(double v) { Change([&](SectionProps &p) { p.Height = v; }); }
    void SetVisible(bool v) { Change([&](SectionProps &p) { p.Visible = v; }); }
    void SetCanGrow(bool v) { Change([&](SectionProps &p) { p.CanGrow = v; }); }
    void SetCanShrink(bool v) { Change([&](SectionProps &p) { p.CanShrink = v; }); }
    void SetKeepTogether(bool v) { Change([&](SectionProps &p) { p.KeepTogether = v; }); }
    void SetNewPage(NewPage v) { Change([&](SectionProps &p) { p.PageBreak = v; }); }
    void SetGroupField(const QString &v) { Change([&](SectionProps &p) { p.GroupField = v; }); }
    void SetGroupNullKey(const vb::Variant &v) { Change([&](SectionProps &p) { p.GroupNullKey = v; }); }
    void SetColumns(int count, double spacing, ColumnDirection dir = ColumnDirection::DownAcross);
    void SetBackColor(const QColor &v) { Change([&](SectionProps &p) { p.BackColor = v; }); }

    // The layout action of the occurrence being formatted; reset to laDefault before each Format.
    int LayoutAction = laDefault;

    template <class T> T &Add(const QString &name)
    {
        auto c = std::make_unique<T>(*this, name);
        T &ref = *c;
        controls_.push_back(std::move(c));
        return ref;
    }
    const std::vector<std::unique_ptr<Control>> &Controls() const { return controls_; }
    Control *Find(const QString &name) const;

    void ResetToDesign();
    bool Running() const;

private:
    Layout &layout_;
    SectionKind kind_;
    QString name_;
    SectionEvents events_ = SectionEvents::None;
    SectionProps cur_, design_;
    std::vector<std::unique_ptr<Control>> controls_;
};

} // namespace tb::reporting
