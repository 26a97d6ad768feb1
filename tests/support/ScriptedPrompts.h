#pragma once
// A scripted answerer for every prompt of the program (message boxes, input boxes, file and
// folder pickers). A test lists the prompts it expects, in order, with their answers; a prompt
// that was not expected fails the test (and gets the box's default answer), and an expected one
// that was never asked fails it when the object goes away. Installs itself while it lives.
//
//   test::ScriptedPrompts prompts;
//   prompts.ExpectMsgBox("Clear Screen log", "Do you want to clear", vb::vbYes, test::Match::Contains);
#include "platform/vb/Interaction.h"
#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace tb::test {

enum class Match { Exact, Contains };

class ScriptedPrompts : public vb::PromptHandler {
public:
    enum class Kind { MsgBox, InputBox, OpenFile, SaveFile, Folder, MaskedInput };
    struct Asked {
        Kind kind;
        QString title;
        QString text;
        int style = 0;
    };

    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts &) = delete;
    ScriptedPrompts &operator=(const ScriptedPrompts &) = delete;

    // `then` runs while the prompt is "up", before the answer is returned.
    ScriptedPrompts &ExpectMsgBox(const QString &title, const QString &text, int answer = vb::vbOK,
                                  Match match = Match::Exact, std::function<void()> then = {});
    ScriptedPrompts &ExpectInputBox(const QString &title, const QString &text, const QString &answer,
                                    bool cancel = false, Match match = Match::Exact);
    // A masked input box (a password); cancel gives "".
    ScriptedPrompts &ExpectMaskedInput(const QString &title, const QString &text, const QString &answer,
                                       bool cancel = false);
    ScriptedPrompts &ExpectOpenFile(const QString &title, const QString &answer);
    ScriptedPrompts &ExpectSaveFile(const QString &title, const QString &answer);
    ScriptedPrompts &ExpectFolder(const QString &title, const QString &answer);

    const std::vector<Asked> &History() const { return asked_; }
    int Pending() const { return static_cast<int>(expected_.size()); }
    // Fails for each expected prompt not asked yet, and forgets them.
    void Verify();
    // Forgets them without failing: a prompt the test allows but does not require.
    void DropPending() { expected_.clear(); }

    int MsgBox(const QString &prompt, int style, const QString &title) override;
    QString InputBox(const QString &prompt, const QString &title, const QString &defaultText,
                     bool *cancelled) override;
    QString OpenFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString SaveFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString FolderName(const QString &title, const QString &folder) override;
    QString MaskedInputBox(const QString &prompt, const QString &title, bool *cancelled) override;

private:
    struct Expected {
        Kind kind;
        QString title;
        QString text;
        Match match;
        int answer;
        QString answerText;
        bool cancel;
        std::function<void()> then;
    };
    // Takes the next expectation when it fits the prompt; false (and a failure) otherwise.
    bool Take(Kind kind, const QString &title, const QString &text, Expected &out);

    vb::PromptHandler *previous_;
    std::deque<Expected> expected_;
    std::vector<Asked> asked_;
};

} // namespace tb::test
