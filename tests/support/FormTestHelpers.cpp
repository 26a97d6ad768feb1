#include "support/FormTestHelpers.h"

#include <QApplication>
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

void FormsTest::TearDown()
{
    forms::Forms::Reset();
    ProcessEvents();
}

} // namespace tb::test
