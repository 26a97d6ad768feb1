/*
 * Takes a text snapshot of the shown windows, their controls and grid rows, and writes it to a
 * file when it differs from the last one written. A repeating timer has MapText walk all the
 * widgets afresh on each tick, so nothing has to be told when a window opens, moves or closes.
 * Between ticks only two things are kept: the last text that was written and the start-up flag.
 * Captions and texts pass through Plain first, since tabs and line ends carry the format.
 */
#include "platform/forms/ControlMap.h"
#include "platform/forms/Form.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Placement.h"
#include "platform/forms/TextWidth.h"
#include "platform/system/FileReplace.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace tb::forms {

namespace {

// Set once and never cleared. MapText reads it on each tick, so the line appears with the next
// map, not at the moment of the call.
bool g_started = false;

QString Rect(const QWidget *w)
{
    // Mapping the widget's own origin gives screen pixels however deeply it is nested. The size is
    // the widget's own, without any window frame, which is why windows use FrameOnScreen instead.
    const QPoint p = w->mapToGlobal(QPoint(0, 0));
    return QStringLiteral("%1 %2 %3 %4").arg(p.x()).arg(p.y()).arg(w->width()).arg(w->height());
}

QString Plain(QString text)
{
    // A tab would start a new field and a line feed a new line, so both become spaces, while a
    // carriage return simply goes: "a\r\nb" becomes "a b".
    text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.remove(QLatin1Char('\r'));
}

QString TextOf(const QWidget *w)
{
    // Asking for the property by name works for any widget class that declares one, with no cast
    // for each. A class without it gives an invalid value and so an empty field.
    const QVariant text = w->property("text");
    return text.isValid() ? Plain(text.toString()) : QString();
}

QString ClassOf(const QWidget *w) { return QString::fromLatin1(w->metaObject()->className()); }

// A shown control's line: its window, its name, where it is, whether it is enabled, its text, its
// widget's class and the width its text needs at its font.
QString ControlLine(const QString &window, const QString &name, const QWidget *w, const QString &text)
{
    return QStringLiteral("control\t%1\t%2\t%3\t%4\t%5\t%6\t%7")
        .arg(window, name, Rect(w), w->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"), text, ClassOf(w))
        .arg(TextWidth(w));
}

// The window a widget shows in: its form, or the message, input or file box it belongs to.
QString WindowNameOf(const QWidget *w)
{
    // The walk starts at the widget itself, so a form or box names itself. The form test comes
    // first because an MDI child is not a window of its own: without it the walk would run on to
    // the main window.
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *f = qobject_cast<const Form *>(p)) return f->Name();
        if (p->isWindow())
            return p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName();
    }
    return {};
}

// The rows of a grid that show in its view, each with its cells' texts.
void AddRows(QStringList &lines, const QString &window, QAbstractItemView *view)
{
    QAbstractItemModel *model = view->model();
    if (!model) return;
    const QRect shown = view->viewport()->rect();
    // Both probes lie one pixel inside the view's corners. A probe that meets no cell gives row
    // -1: at the top that is raised to 0, at the bottom it means the rows end above the edge. Five
    // rows in a view with room for twenty give bottom -1 and last 4; an empty model gives last -1
    // and no pass of the loop.
    const int top = view->indexAt(shown.topLeft() + QPoint(1, 1)).row();
    const int bottom = view->indexAt(shown.bottomLeft() + QPoint(1, -1)).row();
    const int last = bottom < 0 ? model->rowCount() - 1 : bottom;
    for (int r = std::max(top, 0); r <= last; ++r) {
        QRect row;
        QStringList texts;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            const QRect cell = view->visualRect(index);
            // A hidden column has an empty rectangle and adds no text, so a text's place in the
            // joined list is not its column number.
            if (cell.isEmpty()) continue;
            row |= cell;
            texts << Plain(index.data().toString());
        }
        // The cells' rectangles were joined whole; this trims the result to what shows. A row left
        // with nothing in view is skipped.
        row &= shown;
        if (row.isEmpty()) continue;
        const QPoint p = view->viewport()->mapToGlobal(row.topLeft());
        lines << QStringLiteral("row\t%1\t%2\t%3\t%4 %5 %6 %7\t%8")
                     .arg(window, view->objectName(), QString::number(r))
                     .arg(p.x()).arg(p.y()).arg(row.width()).arg(row.height())
                     .arg(texts.join(QLatin1Char('|')));
    }
}

QString MapText()
{
    QStringList lines;
    if (MDIForm *main = Forms::MDIParent(); main && main->IsLoaded() && main->MdiArea()) {
        lines << QStringLiteral("area\t") + Rect(main->MdiArea()->viewport());
        // The work area's scroll bars while a child reaches past it.
        const std::pair<const char *, QScrollBar *> bars[] = {{"h", main->MdiArea()->horizontalScrollBar()},
                                                               {"v", main->MdiArea()->verticalScrollBar()}};
        for (const auto &[kind, bar] : bars)
            if (bar->isVisible())
                lines << QStringLiteral("areabar\t%1\t%2\t%3 %4")
                             .arg(QLatin1String(kind), Rect(bar))
                             .arg(bar->value())
                             .arg(bar->maximum());
    }
    if (g_started) lines << QStringLiteral("started");
    if (Form *active = Forms::ActiveForm()) lines << QStringLiteral("active\t") + active->Name();
    if (QWidget *focus = QApplication::focusWidget())
        lines << QStringLiteral("focus\t") + WindowNameOf(focus) + QLatin1Char('\t') + focus->objectName();
    for (Form *f : Forms::Loaded()) {
        if (!f->isVisible()) continue;
        // An MDI child is measured by its sub-window, which carries the title bar; any other form
        // by its frame on the screen.
        QWidget *outer = qobject_cast<QMdiSubWindow *>(f->parentWidget());
        if (outer && !outer->isVisible()) continue;
        const QRect g = FrameOnScreen(f);
        const QString rect = outer ? Rect(outer) : QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        lines << QStringLiteral("window\t%1\t%2\t%3\t%4").arg(f->Name(), ClassOf(f), Plain(f->Caption()), rect);
        for (Control *c : f->AllControls()) {
            QWidget *w = c->Widget();
            // isVisible also looks at the parents, so a control on a hidden page or frame is left
            // out.
            if (!w->isVisible() || w->objectName().isEmpty()) continue;
            lines << ControlLine(f->Name(), w->objectName(), w, TextOf(w));
            if (auto *view = qobject_cast<QAbstractItemView *>(w)) AddRows(lines, f->Name(), view);
        }
        // Named parts of a widget of another layer (the report viewer's tool bar and page count).
        const QList<QWidget *> parts = f->Client() && !qobject_cast<MDIForm *>(f) ? f->Client()->findChildren<QWidget *>()
                                                                                 : QList<QWidget *>();
        // Names beginning with "qt_" are Qt's own inner parts. Controls are skipped here because
        // the loop above has already listed them.
        for (QWidget *w : parts) {
            if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) ||
                w->objectName().startsWith(QLatin1String("__")) || dynamic_cast<Control *>(w))
                continue;
            // Looks at every parent up to the form: a part that sits inside a control or a nested
            // form belongs to that one and is not listed as a part of this form.
            bool inControl = false;
            for (QWidget *p = w->parentWidget(); p && p != f; p = p->parentWidget())
                inControl = inControl || dynamic_cast<Control *>(p) != nullptr || qobject_cast<Form *>(p) != nullptr;
            if (inControl) continue;
            lines << ControlLine(f->Name(), w->objectName(), w, TextOf(w));
        }
    }
    // Message, input and file boxes are no windows of the forms layer.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || qobject_cast<Form *>(top)) continue;
        const QString name = WindowNameOf(top);
        const QRect g = FrameOnScreen(top);
        lines << QStringLiteral("window\t%1\t%2\t%3\t%4 %5 %6 %7")
                     .arg(name, ClassOf(top), Plain(top->windowTitle()))
                     .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        // Unlike a form's controls, these need no object name; only buttons, line edits and labels
        // count.
        for (QWidget *w : top->findChildren<QWidget *>()) {
            if (!w->isVisible() || !(qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                                     qobject_cast<QLabel *>(w)))
                continue;
            const QString text = TextOf(w);
            // The access key's mark goes from the name but stays in the text: a button "&Yes" is
            // named "Yes" with the text "&Yes".
            const QString label = qobject_cast<QAbstractButton *>(w) ? QString(text).remove(QLatin1Char('&')) : w->objectName();
            lines << ControlLine(name, label, w, text);
        }
    }
    // The closing line end makes the map non-empty even when nothing shows, so the first tick
    // differs from the empty remembered text and writes the file.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

void MarkControlMapStarted() { g_started = true; }

void InstallControlMapIfAsked()
{
    const QString path = qEnvironmentVariable("TB_CONTROL_MAP");
    if (path.isEmpty()) return;
    // The timer belongs to the application object, which must therefore exist before this call and
    // which deletes the timer at the end.
    auto *timer = new QTimer(qApp);
    // Shared, because the handler outlives this function and needs the same text from tick to
    // tick.
    auto last = std::make_shared<QString>();
    QObject::connect(timer, &QTimer::timeout, qApp, [path, last] {
        const QString text = MapText();
        if (text == *last) return;
        // The text is remembered only after a successful write, so a failed one is tried again on
        // the next tick.
        if (sys::WriteWholeFile(path, text.toUtf8())) *last = text;
    });
    timer->start(100);
}

} // namespace tb::forms
