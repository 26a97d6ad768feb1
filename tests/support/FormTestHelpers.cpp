#include "support/FormTestHelpers.h"

#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

namespace tb::test {

void TypeText(QWidget *w, const QString &text) { QTest::keyClicks(w, text); }

void Scan(QWidget *w, const QString &code)
{
    QTest::keyClicks(w, code);
    QTest::keyClick(w, Qt::Key_Return);
}

void PressKey(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(w, key, mods); }
void Click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }
void DoubleClick(QWidget *w) { QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

void ClickGridCell(grid::FlexGrid *g, int row, int col, bool twice)
{
    g->ShowCell(row, col);
    ProcessEvents();
    const QPoint p = g->visualRect(g->Model()->index(row, col)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    if (twice) {
        QWidget *v = g->viewport();
        const QPointF global = v->mapToGlobal(QPointF(p));
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(v, &dbl);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(v, &up);
    }
    ProcessEvents();
}

void ProcessEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ScriptedModals::ScriptedModals()
{
    forms::Forms::SetModalObserver([this](forms::Form *f) {
        if (expected_.empty() || expected_.front().name.compare(f->Name(), Qt::CaseInsensitive) != 0) {
            ADD_FAILURE() << "Unexpected modal window " << f->Name().toStdString();
            f->Hide();
            return;
        }
        auto action = std::move(expected_.front().action);
        expected_.erase(expected_.begin());
        action(f);
        // An action that left the window up would hang the test.
        if (f->IsShownModal() && f->Shown()) {
            ADD_FAILURE() << "Modal window " << f->Name().toStdString() << " still up after its action";
            f->Hide();
        }
    });
}

ScriptedModals::~ScriptedModals()
{
    Verify();
    forms::Forms::SetModalObserver({});
}

ScriptedModals &ScriptedModals::Expect(const QString &formName, std::function<void(forms::Form *)> action)
{
    expected_.push_back({formName, std::move(action)});
    return *this;
}

void ScriptedModals::Verify()
{
    for (const Item &i : expected_)
        ADD_FAILURE() << "Expected modal window never shown: " << i.name.toStdString();
    expected_.clear();
}

QStringList LayoutFaults(QWidget *root)
{
    QStringList faults;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!dynamic_cast<forms::Control *>(w) || !w->isVisibleTo(root) || w->objectName().isEmpty()) continue;
        QWidget *p = w->parentWidget();
        if (p && !p->rect().contains(w->geometry()) && !qobject_cast<QTabWidget *>(p->parentWidget()))
            faults << w->objectName() + " outside " + p->objectName();
        for (QWidget *o : all) {
            if (o <= w || o->parentWidget() != p || !dynamic_cast<forms::Control *>(o) || !o->isVisibleTo(root)) continue;
            if (w->geometry().intersects(o->geometry())) faults << w->objectName() + " overlaps " + o->objectName();
        }
        auto *l = qobject_cast<QLabel *>(w);
        if (l && !l->text().isEmpty() &&
            (l->wordWrap() ? l->heightForWidth(l->width()) > l->height() + 1
                           : l->fontMetrics().horizontalAdvance(QString(l->text()).remove(QLatin1Char('&'))) > l->width() + 1))
            faults << w->objectName() + " is clipped";
    }
    return faults;
}

void Shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("TB_SHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().save(dir + "/" + name + ".png");
}

void FormsTest::TearDown()
{
    forms::Forms::Reset();
    ProcessEvents();
}

} // namespace tb::test
