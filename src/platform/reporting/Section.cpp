/*
 * Ties a section's name to its layout events and keeps running values apart from the design they
 * return to.
 */
#include "platform/reporting/Section.h"
#include "platform/reporting/Layout.h"
#include <iterator>

namespace tb::reporting {

Section::Section(Layout &layout, SectionKind kind, const QString &name) : layout_(layout), kind_(kind), name_(name)
{
    // In the order of SectionEvents after None.
    static const char *const events[] = {"reportheader", "pageheader",   "groupheader1", "groupheader2",
                                         "groupheader3", "detail",       "groupfooter1", "groupfooter2",
                                         "groupfooter3", "pagefooter",   "reportfooter"};
    const QString lower = name.toLower();
    // The enum is one ahead because None is 0: "detail" at 5 gives 6, Detail. An unlisted name
    // stays None.
    for (int i = 0; i < int(std::size(events)); ++i)
        if (lower == QLatin1String(events[i])) events_ = static_cast<SectionEvents>(i + 1);
}

bool Section::Running() const { return layout_.IsRunning(); }

void Section::SetColumns(int count, double spacing, ColumnDirection dir)
{
    // Outside a run Change applies this to the design too; during one, only to the current values.
    Change([&](SectionProps &p) {
        p.ColumnCount = count < 1 ? 1 : count;
        p.ColumnSpacing = spacing < 0 ? 0 : spacing;
        p.Direction = dir;
    });
}

Control *Section::Find(const QString &name) const
{
    for (const auto &c : controls_)
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

void Section::ResetToDesign()
{
    // Drops what a run changed; changes made outside it are already in design_.
    cur_ = design_;
    LayoutAction = laDefault;
    for (auto &c : controls_) c->ResetToDesign();
}

} // namespace tb::reporting
