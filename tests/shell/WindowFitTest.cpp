// Every registered window of the work area, fitted into a main window of 1024x768, of 1280x1024
// and one 100 pixels narrower than 1024: each text that showed whole in its design still shows
// whole. A label that shows a value is filled after the fit with the widest figure its design
// width held ("999,999,999.99" and the like), as receiving fills its totals once lines come in;
// a fixed caption keeps room for its text; a text box, a button, a check box and a drop-down keep
// their width. A window new to the registry is fitted the same way without being named here.
#include "StartupFixture.h"

#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "winbase/ModMainForms.h"
#include "platform/forms/Controls.h"
#include "platform/forms/TextWidth.h"
#include "platform/forms/Twips.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <gtest/gtest.h>
#include <map>

namespace tb::test {
namespace {

using forms::Form;
using forms::Forms;

// The widest money figure of the digit group pattern that fits the label's width now ("9.99",
// "99.99" ... "999,999,999.99"); empty when none does.
QString WidestFigureThatFits(QLabel *l)
{
    const QString was = l->text();
    QString widest;
    for (int digits = 1; digits <= 12; ++digits) {
        QString whole(digits, QLatin1Char('9'));
        for (int at = digits - 3; at > 0; at -= 3) whole.insert(at, QLatin1Char(','));
        l->setText(whole + QStringLiteral(".99"));
        if (forms::TextWidth(l) > l->width()) break;
        widest = l->text();
    }
    l->setText(was);
    return widest;
}

// What a control must keep through the fit: the figure for a value label, its design width for a
// box typed into or a button.
struct Kept {
    QWidget *widget = nullptr;
    QString figure;     // a value label: filled with it after the fit
    int designWidth = 0;
};

class WindowFitTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        AgreeEULA();
        // The handheld set-up looks for the sync programs beside the program when it loads.
        for (const char *program : {"TB_Conduit", "TB_HotSync"}) folder.Write(QString::fromLatin1(program), "");
        ASSERT_TRUE(SubMain());
        bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 0;
        main = Forms::Instance<frmMain>();
    }
    frmMain *main = nullptr;
};

// What each control of the registered window needs, read from its design: the window shown
// whole in a main window large enough for any of them.
std::map<QString, Kept> DesignOf(Form *f)
{
    std::map<QString, Kept> kept;
    for (forms::Control *c : f->AllControls()) {
        QWidget *w = c->Widget();
        if (w->isHidden() || w->objectName().isEmpty() || qobject_cast<QAbstractScrollArea *>(w)) continue;
        auto *label = qobject_cast<forms::Label *>(w);
        if (label && label->pixmap().isNull() && label->ShowsValue())
            kept[w->objectName()] = {w, WidestFigureThatFits(label), w->width()};
        else if (label && forms::TextWidth(w) >= 0 && forms::TextWidth(w) <= w->width())
            kept[w->objectName()] = {w, QString(), forms::TextWidth(w)};
        else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w))
            kept[w->objectName()] = {w, QString(), w->width()};
    }
    return kept;
}

TEST_F(WindowFitTest, EveryWindowKeepsRoomForItsTexts)
{
    // The last: a main window whose work area is 20 pixels narrower than the window, where every
    // caption and value has room beside its text to give up.
    for (const QSize size : {QSize(1024, 768), QSize(924, 768), QSize(1280, 1024), QSize()}) {
        int fitted = 0;
        for (const QString &name : Forms::RegisteredNames()) {
            SCOPED_TRACE((name + (size.isEmpty() ? QStringLiteral(" in an area a little narrower")
                                                 : QStringLiteral(" in %1x%2").arg(size.width()).arg(size.height())))
                             .toStdString());
            main->resize(2400, 1800);
            ProcessEvents();
            Form *f = Forms::ByName(name);
            if (!f) continue;
            if (!f->MDIChild() || f == main) {
                if (f != main) f->Unload();
                continue;
            }
            f->Show();
            ProcessEvents();
            const int designWidth = f->Width();
            const std::map<QString, Kept> design = DesignOf(f);
            UnloadAllForms();

            const int chrome = main->width() - main->MdiArea()->viewport()->width();
            main->resize(size.isEmpty() ? QSize(forms::ToPixels(designWidth) + chrome - 20, 900) : size);
            ProcessEvents();
            f = Forms::ByName(name);
            ASSERT_TRUE(f);
            f->Show();
            ProcessEvents();
            if (f->Width() < designWidth) ++fitted;
            QStringList cut;
            for (forms::Control *c : f->AllControls()) {
                QWidget *w = c->Widget();
                const auto k = design.find(w->objectName());
                if (k == design.end() || w->isHidden()) continue;
                const QString figure = k->second.figure;
                if (!figure.isEmpty()) qobject_cast<QLabel *>(w)->setText(figure);
                const int needs = figure.isEmpty() ? k->second.designWidth : forms::TextWidth(w);
                if (w->width() < needs)
                    cut << QStringLiteral("%1 \"%2\" %3 < %4")
                               .arg(w->objectName(), w->property("text").toString())
                               .arg(w->width())
                               .arg(needs);
            }
            EXPECT_EQ(cut.join(QStringLiteral("; ")).toStdString(), "");
            UnloadAllForms();
        }
        // The table reaches windows the fit narrows, not only those that fit as they are.
        if (size.width() != 1280) {
            EXPECT_GT(fitted, 0);
        }
    }
}

} // namespace
} // namespace tb::test
