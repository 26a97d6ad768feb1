#pragma once
// The drop-down list under a text box: the rows of SelectSQL in a grid; Enter or a click writes the
// chosen row's ID, name and event value into the caller's three controls (the event last, so its
// Change handler finds the other two in place). Escape or another window's activation closes it
// without a choice. One borderless top-level pop-up for the whole program.
#include "platform/forms/Form.h"
#include "winbase/CallBacks.h"
#include <QPointer>
#include <QString>
#include <cstdint>

namespace tb {
namespace grid { class FlexGrid; class BoundDataSource; }

class frmDropdownDAO : public forms::Form, public DropDownGrid {
    Q_OBJECT
public:
    frmDropdownDAO();

    QPointer<QWidget> TargetCtlID;      // text box: gets the ID; its text preselects; the pop-up opens under it
    QPointer<QWidget> TargetCtlName;    // gets the name (skipped when not set)
    QPointer<QWidget> TargetCtlEvent;   // gets the event value, written last (skipped when not set)
    int16_t MaxRows = 0;                // rows shown at most, heading included; below 1 becomes 16
    QString SelectSQL;
    QString Captions;                   // headings, "|"-separated
    QString HiddenColumns;
    QString RightColumns;
    QString IDColumn, NameColumn, EventColumn;   // heading text or column number

    // Windows of other subsystems open it by name through DropDownGrid: the request's targets,
    // headings and query; the other settings back to their defaults, then InitForm and Show.
    void DropDown(QWidget *idTarget, QWidget *nameTarget, QWidget *eventTarget, const QString &captions,
                  const QString &selectSQL) override;
    void InitForm();
    void RefreshGrid();
    int32_t GetColumnNumFromHeader(const QString &header) const;
    void SelectValue();
    void Dispose();

    grid::FlexGrid *fg = nullptr;
    grid::BoundDataSource *DataSelect = nullptr;

protected:
    void CreateControls() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
};

} // namespace tb
