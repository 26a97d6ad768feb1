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
        txtNumber->KeyRefused = [this] { ++refused; };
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

// Keys typed into a number box ("K," and "K." the keypad's decimal key, test::TypeKeys).
struct MaskCase {
    NumberKeys mask;
    const char *keys;
    const char *held;
    int refused;
};

TEST_F(TextBoxInput, ANumberBoxKeepsEveryNumberKeyAndSoundsEverySwallowedOne)
{
    // Every key that is part of a written number stays, so the box shows what was typed and its
    // reader judges it; any other printable key is swallowed and heard.
    const MaskCase cases[] = {
        {NumberKeys::Real, "12,50", "12,50", 0},   // the reader refuses it, not the mask
        {NumberKeys::Real, "2K,5", "2.5", 0},   // German keypad
        {NumberKeys::Real, "2K.5", "2.5", 0},   // English keypad
        {NumberKeys::Real, "1,250", "1,250", 0},
        {NumberKeys::Real, "1e20", "1e20", 0},
        {NumberKeys::Real, "1E+3", "1E+3", 0},
        {NumberKeys::Real, "-5", "-5", 0},
        {NumberKeys::Real, "12.5.0", "12.5.0", 0},   // the mask never looks at the text
        {NumberKeys::Real, "1 2x", "12", 2},
        {NumberKeys::RealNegative, "--5", "--5", 0},
        {NumberKeys::RealNegative, "-2K,5", "-2.5", 0},
        {NumberKeys::Integer, "12.50", "12.50", 0},
        {NumberKeys::Integer, "1K,2", "1.2", 0},
        {NumberKeys::Integer, "1,250", "1,250", 0},
        {NumberKeys::Integer, "1e20", "1e20", 0},
        {NumberKeys::Integer, "a b", "", 3},
        {NumberKeys::Any, "a,b.", "a,b.", 0},
    };
    for (const MaskCase &c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " mask " + std::to_string(int(c.mask)));
        w->txtNumber->SetNumberKeys(c.mask);
        w->txtNumber->SetText(QString());
        w->txtNumber->SetFocus();
        w->refused = 0;
        test::TypeKeys(w->txtNumber, c.keys);
        EXPECT_EQ(w->txtNumber->Text(), QString::fromLatin1(c.held));
        EXPECT_EQ(w->refused, c.refused);
    }
}

TEST_F(TextBoxInput, MasksSwallowControlKeysWithoutASound)
{
    w->txtNumber->SetNumberKeys(NumberKeys::Real);
    w->txtNumber->SetFocus();
    test::TypeText(w->txtNumber, QStringLiteral("12"));
    test::PressKey(w->txtNumber, Qt::Key_Backspace);
    EXPECT_EQ(w->txtNumber->Text(), "1");
    test::Paste(w->txtNumber, QStringLiteral("99"));   // Ctrl+V is a control key the mask swallows
    EXPECT_EQ(w->txtNumber->Text(), "1");
    EXPECT_EQ(w->refused, 0);
}

} // namespace
