// A question raised by a scan is answered by the user, never by the scanner: the keys of the codes
// scanned while it is up (typed before it was on the screen, or at a wedge's speed) are kept and
// handled after it, in their order; a key pressed on its own once it is up answers it.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "winbase/ScanBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// The window system's key clock, here our own steady clock in milliseconds.
quint64 Stamp()
{
    return quint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                       .count());
}

void SendKey(QWidget *to, int key, const QString &text, quint64 stamp, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(type, key, mods, text);
        e.setTimestamp(stamp);
        QApplication::sendEvent(to, &e);
    }
}

// A code as a wedge types it: a key every 10 ms of the key clock, then Enter.
quint64 Wedge(QWidget *to, const QString &code, quint64 stamp)
{
    for (QChar c : code) SendKey(to, c.toUpper().unicode(), QString(c), stamp += 10);
    SendKey(to, Qt::Key_Return, QStringLiteral("\r"), stamp += 10);
    return stamp;
}

class ScanQuestionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 100);
        box = new forms::TextBox(&window);
        window.show();
        box->setFocus();
    }

    // Handles `first` as the scan box does; code "Q" asks a Yes/No question (Yes the default) while
    // `whileUp` runs from the question's loop. The codes handled and the answers given, in order.
    QStringList HandleWithQuestion(const QString &first, const std::function<void(QMessageBox *)> &whileUp)
    {
        QStringList handled;
        HandleScanCode(box, nullptr, first, [&](const QString &code) {
            handled << code;
            if (code != QLatin1String("Q")) return true;
            QMessageBox question(QMessageBox::Question, QStringLiteral("Activate Product?"), QStringLiteral("Activate?"),
                                 QMessageBox::NoButton, &window);
            QPushButton *yes = question.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
            QPushButton *no = question.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
            question.setDefaultButton(yes);
            QTimer::singleShot(0, &question, [&] { whileUp(&question); });
            QTimer::singleShot(5000, &question, [&] { question.done(0); });   // never hang
            question.exec();
            handled << (question.clickedButton() == yes ? QStringLiteral("answered Yes")
                        : question.clickedButton() == no ? QStringLiteral("answered No")
                                                         : QStringLiteral("not answered"));
            return true;
        });
        return handled;
    }

    QWidget window;
    forms::TextBox *box = nullptr;
};

} // namespace

// Two codes right behind the one that raised the question (the first typed before the question
// was on the screen): neither answers it; the user's own key does, and both codes follow it.
TEST_F(ScanQuestionsTest, CodesScannedWhileTheQuestionIsUpFollowTheAnswer)
{
    for (const auto &[answerKey, answerText, answer] :
         {std::tuple{int(Qt::Key_N), "n", "answered No"}, std::tuple{int(Qt::Key_Return), "\r", "answered Yes"}}) {
        SCOPED_TRACE(answer);
        const QStringList handled = HandleWithQuestion(QStringLiteral("Q"), [&](QMessageBox *q) {
            const quint64 now = Stamp();
            quint64 t = Wedge(box, QStringLiteral("B2"), now - 200);   // typed before the question came
            t = Wedge(box, QStringLiteral("C3"), std::max(t, now) + 5);
            QTimer::singleShot(300, q, [=] {
                EXPECT_TRUE(q->isVisible()) << "a scanner's key answered the question";
                SendKey(QApplication::focusWidget(), answerKey, QString::fromLatin1(answerText), Stamp());
            });
        });
        EXPECT_EQ(handled, (QStringList{"Q", answer, "B2", "C3"}));
        EXPECT_EQ(box->Text(), "");
    }
}

// On a loaded machine a wedge's keys come apart: a code's Enter or a character standing alone,
// 80 ms after the code's last character and 70 ms before the next, is still the scanner's and
// answers nothing; the codes are handled whole after the user's own answer.
TEST_F(ScanQuestionsTest, ALateKeyOfABegunCodeAnswersNothing)
{
    struct Case {
        const char *what;
        QString late;   // the key that comes late, then the rest of the codes at a wedge's pace
        QString rest;
        QStringList codes;
    } cases[] = {
        {"the code's Enter", QStringLiteral("\r"), QStringLiteral("C3\r"), {"B2", "C3"}},
        {"a letter inside the code", QStringLiteral("N"), QStringLiteral("\rC3\r"), {"B2N", "C3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList handled = HandleWithQuestion(QStringLiteral("Q"), [&](QMessageBox *q) {
            QTimer::singleShot(100, q, [=, this] {
                quint64 t = Stamp();
                for (QChar ch : QStringLiteral("B2")) SendKey(box, ch.unicode(), QString(ch), t += 10);
                t += 80;
                const auto send = [&](QChar ch) {
                    if (ch == QLatin1Char('\r')) SendKey(box, Qt::Key_Return, QStringLiteral("\r"), t);
                    else SendKey(box, ch.unicode(), QString(ch), t);
                };
                for (QChar ch : c.late) send(ch);
                t += 70;   // apart from the keys on both sides
                for (QChar ch : c.rest) {
                    send(ch);
                    t += 10;
                }
            });
            QTimer::singleShot(500, q, [=] {
                EXPECT_TRUE(q->isVisible()) << "a scanner's key answered the question";
                SendKey(QApplication::focusWidget(), Qt::Key_N, QStringLiteral("n"), Stamp());
            });
        });
        QStringList expected{"Q", "answered No"};
        expected << c.codes;
        EXPECT_EQ(handled, expected);
        EXPECT_EQ(box->Text(), "");
    }
}

// A code whose Enter has not come when the question is answered goes back into the scan box.
TEST_F(ScanQuestionsTest, TheStartOfACodeGoesBackIntoTheBox)
{
    const QStringList handled = HandleWithQuestion(QStringLiteral("Q"), [&](QMessageBox *q) {
        quint64 t = Stamp() - 100;
        for (QChar c : QStringLiteral("D4")) SendKey(box, c.unicode(), QString(c), t += 10);
        QTimer::singleShot(300, q, [=] { SendKey(QApplication::focusWidget(), Qt::Key_N, QStringLiteral("n"), Stamp()); });
    });
    EXPECT_EQ(handled, (QStringList{"Q", "answered No"}));
    EXPECT_EQ(box->Text(), "D4");
}

// Without a question nothing is held: a code is handled at once, and the keys after it reach the box.
TEST_F(ScanQuestionsTest, WithoutAQuestionKeysPass)
{
    QStringList handled;
    HandleScanCode(box, nullptr, QStringLiteral("A1"), [&](const QString &code) { handled << code; return true; });
    SendKey(box, Qt::Key_E, QStringLiteral("e"), Stamp());
    EXPECT_EQ(handled, QStringList{"A1"});
    EXPECT_EQ(box->Text(), "e");
}

// Keys that reach the program while a scan is still handled without a question (the handler lets
// the window system's events run) are the next codes: handled after it, not typed into the box
// half-way.
TEST_F(ScanQuestionsTest, KeysArrivingWhileACodeIsHandledAreTheNextCodes)
{
    QStringList handled;
    HandleScanCode(box, nullptr, QStringLiteral("A1"), [&](const QString &code) {
        handled << code;
        if (code != QLatin1String("A1")) return true;
        const quint64 t = Wedge(box, QStringLiteral("B2"), Stamp());
        for (QChar c : QStringLiteral("C3")) SendKey(box, c.unicode(), QString(c), t + 10);
        return true;
    });
    EXPECT_EQ(handled, (QStringList{"A1", "B2"}));
    EXPECT_EQ(box->Text(), "C3");
}

// The question's access keys answer it as its letters do: Alt held, then N (or Y) soon after it,
// as a user presses them; neither letter is typed into the scan box.
TEST_F(ScanQuestionsTest, AccessKeysAnswerTheQuestion)
{
    for (const auto &[key, text, answer] : {std::tuple{int(Qt::Key_N), "n", "answered No"},
                                            std::tuple{int(Qt::Key_Y), "y", "answered Yes"}}) {
        SCOPED_TRACE(answer);
        const QStringList handled = HandleWithQuestion(QStringLiteral("Q"), [&](QMessageBox *q) {
            QTimer::singleShot(300, q, [=] {
                QWidget *to = QApplication::focusWidget();
                const quint64 t = Stamp();
                QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
                alt.setTimestamp(t - 20);
                QApplication::sendEvent(to, &alt);
                SendKey(to, key, QString::fromLatin1(text), t, Qt::AltModifier);
                QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
                altUp.setTimestamp(t + 5);
                QApplication::sendEvent(to, &altUp);
            });
        });
        EXPECT_EQ(handled, (QStringList{"Q", answer}));
        EXPECT_EQ(box->Text(), "");
    }
}

// A window the handling of a code opened and left open (the product editor after "Activate
// Product?" Yes) comes to the front with the keyboard, though the scanning window took its own
// back afterwards; the codes queued behind it wait until it closes, then follow in their order.
TEST_F(ScanQuestionsTest, AWindowACodeOpenedIsInFrontAndTheNextCodesWaitForIt)
{
    class frmOpened : public forms::Form {
    public:
        frmOpened() : Form(QStringLiteral("frmOpened")) {}
    };
    auto *opened = forms::Forms::Get<frmOpened>();
    QStringList handled;
    HandleScanCode(box, nullptr, QStringLiteral("A1"), [&](const QString &code) {
        handled << code;
        if (code != QLatin1String("A1")) return true;
        opened->Show();
        const quint64 t = Wedge(box, QStringLiteral("B2"), Stamp());
        Wedge(box, QStringLiteral("C3"), t + 10);
        // The scanning window's own move back to its scan box, as after every scan.
        QTimer::singleShot(0, box, [this] {
            window.activateWindow();
            box->setFocus();
        });
        return true;
    });
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(handled, QStringList{"A1"});
    EXPECT_EQ(forms::Forms::ActiveForm(), opened);
    opened->Hide();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(handled, (QStringList{"A1", "B2", "C3"}));
    forms::Forms::Reset();
}
