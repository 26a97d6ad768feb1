#pragma once
// The MDI parent window: menu bar, bands along the top and the bottom for the toolbar and the
// status bar (VB's aligned controls), and the work area in which the MDI children show.
#include "platform/forms/Form.h"

class QMdiArea;
class QVBoxLayout;

namespace tb::forms {

class MDIForm : public Form {
    friend class Form;
    Q_OBJECT
public:
    explicit MDIForm(const QString &name);
    ~MDIForm() override;

    QMdiArea *MdiArea() const { return area_; }
    Form *ActiveMDIChild() const;                 // VB's ActiveForm of the MDI parent
    std::vector<Form *> Children() const;
    // Places a control of the design along the top or the bottom edge (Align = vbAlignTop/Bottom).
    void AlignTop(QWidget *w);
    void AlignBottom(QWidget *w);
    // The work area's size in twips.
    int AreaWidth() const;
    int AreaHeight() const;
    // The work area's visible size in twips once `child`, of that outer size (twips), lies in it:
    // less a scroll bar's breadth for each way the area must scroll to show it or the other
    // children whole. Unlike the area's present size, it does not hold the scroll bars that the
    // child's earlier place (or a child gone meanwhile) made the area show.
    void AreaFor(const Form *child, int width, int height, int &areaWidth, int &areaHeight) const;

    // Forms layer: puts a child into the work area (once) and shows its menus while it is active.
    QMdiSubWindow *Attach(Form *child);
    void Detach(Form *child);
    void UpdateMenus();

protected:
    void BuildFrame() override;
    // Places a child in the work area at its first show after loading, before it is shown; the
    // program's main window centres it. Failures are the override's own.
    virtual void PlaceChild(Form *child) { (void)child; }

private:
    void SubWindowActivated(QMdiSubWindow *w);
    QMdiArea *area_ = nullptr;
    QVBoxLayout *topBand_ = nullptr;
    QVBoxLayout *bottomBand_ = nullptr;
    QList<QPointer<QAction>> shownActions_;
};

} // namespace tb::forms
