/*
 * Answers the program's prompts from a queue that the test fills beforehand, and fails the test
 * when the prompts differ from it. The Expect methods append entries; each prompt the program
 * opens goes through Take, which records it and compares it with the front entry only, so order
 * matters. Failures are reported without stopping the test, so each prompt still returns an
 * answer. The object is the installed handler from its construction to its destruction, when
 * entries left over are reported.
 */
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace tb::test {
namespace {
const char *KindName(ScriptedPrompts::Kind k)
{
    switch (k) {
    case ScriptedPrompts::Kind::MsgBox: return "message box";
    case ScriptedPrompts::Kind::InputBox: return "input box";
    case ScriptedPrompts::Kind::OpenFile: return "open-file picker";
    case ScriptedPrompts::Kind::SaveFile: return "save-file picker";
    case ScriptedPrompts::Kind::Folder: return "folder picker";
    case ScriptedPrompts::Kind::MaskedInput: return "masked input box";
    }
    return "prompt";
}

// The answer of a box nobody scripted: its default button, as an unattended box would give.
int DefaultAnswer(int style)
{
    // The low three bits of the style choose the button set, and the 256 and 512 bits the default
    // button. Yes/No (4) with the second button as default (256) is 260: 260 & 7 = 4 and (260 &
    // 768) / 256 = 1, which gives vbNo.
    const int buttons = style & 7;
    const int def = (style & 768) / 256;
    // One row per button set, one column per default button; sets with fewer than three buttons
    // repeat an answer to fill the row.
    static const int answers[6][3] = {
        {vb::vbOK, vb::vbOK, vb::vbOK}, {vb::vbOK, vb::vbCancel, vb::vbCancel},
        {vb::vbAbort, vb::vbRetry, vb::vbIgnore}, {vb::vbYes, vb::vbNo, vb::vbCancel},
        {vb::vbYes, vb::vbNo, vb::vbNo}, {vb::vbRetry, vb::vbCancel, vb::vbCancel},
    };
    return buttons < 6 ? answers[buttons][def] : vb::vbOK;
}
} // namespace

ScriptedPrompts::ScriptedPrompts() : previous_(vb::CurrentPromptHandler()) { vb::SetPromptHandler(this); }

// Puts back the handler found at construction, so nested objects must end in the reverse order of
// their making.
ScriptedPrompts::~ScriptedPrompts()
{
    Verify();
    vb::SetPromptHandler(previous_);
}

ScriptedPrompts &ScriptedPrompts::ExpectMsgBox(const QString &title, const QString &text, int answer, Match match,
                                               std::function<void()> then)
{
    // A message box answers with the number; the other kinds leave that 0 and use the text after
    // it.
    expected_.push_back({Kind::MsgBox, title, text, match, answer, {}, false, std::move(then)});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::ExpectInputBox(const QString &title, const QString &text, const QString &answer,
                                                 bool cancel, Match match)
{
    expected_.push_back({Kind::InputBox, title, text, match, 0, answer, cancel, {}});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::ExpectMaskedInput(const QString &title, const QString &text, const QString &answer,
                                                    bool cancel)
{
    expected_.push_back({Kind::MaskedInput, title, text, Match::Exact, 0, answer, cancel, {}});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::ExpectOpenFile(const QString &title, const QString &answer)
{
    // A picker has no prompt text, so in effect only its kind and title are checked.
    expected_.push_back({Kind::OpenFile, title, {}, Match::Contains, 0, answer, false, {}});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::ExpectSaveFile(const QString &title, const QString &answer)
{
    expected_.push_back({Kind::SaveFile, title, {}, Match::Contains, 0, answer, false, {}});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::ExpectFolder(const QString &title, const QString &answer)
{
    expected_.push_back({Kind::Folder, title, {}, Match::Contains, 0, answer, false, {}});
    return *this;
}

void ScriptedPrompts::Verify()
{
    for (const Expected &e : expected_)
        ADD_FAILURE() << "Expected " << KindName(e.kind) << " never shown: title \"" << e.title.toStdString()
                      << "\", text \"" << e.text.toStdString() << "\"";
    // Emptied so that a test may call Verify itself without the destructor reporting the same
    // entries again.
    expected_.clear();
}

// Gives true and fills out only on a match. A prompt that does not match leaves the front entry in
// place, so the next prompt is compared with it again.
bool ScriptedPrompts::Take(Kind kind, const QString &title, const QString &text, Expected &out)
{
    // Recorded before any check, so unexpected prompts are listed too; their style stays 0.
    asked_.push_back({kind, title, text, 0});
    if (expected_.empty()) {
        ADD_FAILURE() << "Unexpected " << KindName(kind) << ": title \"" << title.toStdString() << "\", text \""
                      << text.toStdString() << "\"";
        return false;
    }
    const Expected &e = expected_.front();
    const bool textOk = e.match == Match::Exact ? text == e.text : text.contains(e.text);
    if (e.kind != kind || e.title != title || !textOk) {
        ADD_FAILURE() << "Expected " << KindName(e.kind) << " titled \"" << e.title.toStdString() << "\" with text \""
                      << e.text.toStdString() << "\"\n  but got " << KindName(kind) << " titled \""
                      << title.toStdString() << "\" with text \"" << text.toStdString() << "\"";
        return false;
    }
    // Copied before pop_front destroys the entry that e refers to.
    out = e;
    expected_.pop_front();
    return true;
}

int ScriptedPrompts::MsgBox(const QString &prompt, int style, const QString &title)
{
    Expected e;
    if (!Take(Kind::MsgBox, title, prompt, e))
        return DefaultAnswer(style);
    // Must come before then(): a prompt opened inside it would add a record of its own, and back()
    // would no longer be this box.
    asked_.back().style = style;
    if (e.then)
        e.then();
    return e.answer;
}

QString ScriptedPrompts::InputBox(const QString &prompt, const QString &title, const QString &, bool *cancelled)
{
    Expected e;
    const bool ok = Take(Kind::InputBox, title, prompt, e);
    // A prompt that was not scripted counts as cancelled; callers may pass no flag.
    if (cancelled)
        *cancelled = !ok || e.cancel;
    return ok && !e.cancel ? e.answerText : QString();
}

QString ScriptedPrompts::MaskedInputBox(const QString &prompt, const QString &title, bool *cancelled)
{
    Expected e;
    const bool ok = Take(Kind::MaskedInput, title, prompt, e);
    if (cancelled)
        *cancelled = !ok || e.cancel;
    return ok && !e.cancel ? e.answerText : QString();
}

QString ScriptedPrompts::OpenFileName(const QString &title, const QString &, const QString &)
{
    Expected e;
    // A failed match gives the same empty name as a picker that was dismissed.
    return Take(Kind::OpenFile, title, {}, e) ? e.answerText : QString();
}

QString ScriptedPrompts::SaveFileName(const QString &title, const QString &, const QString &)
{
    Expected e;
    return Take(Kind::SaveFile, title, {}, e) ? e.answerText : QString();
}

QString ScriptedPrompts::FolderName(const QString &title, const QString &)
{
    Expected e;
    return Take(Kind::Folder, title, {}, e) ? e.answerText : QString();
}

} // namespace tb::test
