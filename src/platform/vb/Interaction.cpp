/*
 * Sends each prompt to the one installed handler, or without one answers at once, so headless
 * callers never wait.
 */
#include "platform/vb/Interaction.h"

namespace tb::vb {
namespace {
// Not owned: nothing here deletes it, so a handler must stay alive until it is replaced.
PromptHandler *g_handler = nullptr;

int DefaultAnswer(int style)
{
    const int buttons = style & 7;
    const int def = (style & 768) / 256;   // 0, 1 or 2
    // Rows are button sets, columns the default button; vbYesNo + vbDefaultButton2 is 260, giving
    // row 4, column 1, vbNo.
    static const int answers[6][3] = {
        {vbOK, vbOK, vbOK}, {vbOK, vbCancel, vbCancel}, {vbAbort, vbRetry, vbIgnore},
        {vbYes, vbNo, vbCancel}, {vbYes, vbNo, vbNo}, {vbRetry, vbCancel, vbCancel},
    };
    return buttons < 6 ? answers[buttons][def] : vbOK;
}
} // namespace

PromptHandler *CurrentPromptHandler() { return g_handler; }
void SetPromptHandler(PromptHandler *handler) { g_handler = handler; }

int MsgBox(const QString &prompt, int style, const QString &title)
{
    return g_handler ? g_handler->MsgBox(prompt, style, title) : DefaultAnswer(style);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText, bool *cancelled)
{
    bool dummy = false;
    // The handler thus gets a valid flag pointer even when the caller passes none.
    bool *c = cancelled ? cancelled : &dummy;
    if (!g_handler) { *c = true; return QString(); }
    return g_handler->InputBox(prompt, title, defaultText, c);
}

QString MaskedInputBox(const QString &prompt, const QString &title, bool *cancelled)
{
    bool dummy = false;
    bool *c = cancelled ? cancelled : &dummy;
    if (!g_handler) { *c = true; return QString(); }
    return g_handler->MaskedInputBox(prompt, title, c);
}

} // namespace tb::vb
