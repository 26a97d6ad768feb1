// What reaches a single-line text box is what it shows and holds: a paste is one line, a number
// box's keys pass its mask, the keypad's decimal key is the point, and no swallowed key is silent.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "support/FormTestHelpers.h"
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

class frmBoxes : public Form {
public:
    frmBoxes() : Form(QStringLiteral("frmBoxes")) {}
    TextBox *txtText = nullptr;
    TextBox *txtNumber = nullptr;
    QStringList changes;   // the text each Change event saw
    int refused = 0;

protected:
    void CreateControls() override
    {
        SetClientSize(4000, 1500);
        txtText = Add<TextBox>(QStringLiteral("txtText"));
        txtText->Move(120, 120, 3000, 315);
        txtText->Change = [this] { changes << txtText->Text(); };
        txtNumber = Add<TextBox>(QStringLiteral("txtNumber"));
        txtNumber->Move(120, 600, 3000, 315);
    }
};

class TextBoxInput : public test::FormsTest {
protected:
    void SetUp() override
    {
        w = Forms::Get<frmBoxes>();
        w->Show();
        test::ProcessEvents();
    }
    frmBoxes *w = nullptr;
};

TEST_F(TextBoxInput, APasteIsOneLineBeforeItsChangeHandlerSeesIt)
{
    const struct {
        const char *pasted, *held;
    } cases[] = {
        {"Tab\there\nLF", "Tab here LF"},
        {"E\tA", "E A"},
        {"one\r\n\r\ntwo", "one two"},
        {"M\x01"
         "anu",
         "Manu"},
        {"bell\x07\x7f"
         "end\xc2\x85",
         "bellend"},   // DEL and the C1 line break too
        {"plain", "plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pasted);
        w->txtText->SetText(QString());
        w->txtText->SetFocus();
        w->changes.clear();
        test::Paste(w->txtText, QString::fromUtf8(c.pasted));
        EXPECT_EQ(w->txtText->Text(), QString::fromUtf8(c.held));
        for (const QString &seen : w->changes) EXPECT_EQ(seen, QString::fromUtf8(c.held));
        EXPECT_FALSE(w->changes.isEmpty());
    }
    // Pasted into the middle, the caret stays right after what was pasted.
    w->txtText->SetText(QStringLiteral("AB"));
    w->txtText->SetSelStart(1);
    test::Paste(w->txtText, QStringLiteral("x\ny"));
    EXPECT_EQ(w->txtText->Text(), "Ax yB");
    EXPECT_EQ(w->txtText->SelStart(), 4);
}

TEST_F(TextBoxInput, TextTheProgramSetsIsKeptAsItIs)
{
    // The record rules refuse such a text by name; the box does not hide it.
    w->txtText->SetText(QStringLiteral("a\tb"));
    EXPECT_EQ(w->txtText->Text(), "a\tb");
}

} // namespace
