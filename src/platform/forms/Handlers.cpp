/*
 * Runs window handlers so that an exception ends here instead of in the event loop. SafeCall turns
 * the exception into text through ExceptionText, puts the handler's name on it, hands the line to
 * the logger and then shows it. The logger is one function shared by the whole program.
 */
#include "platform/forms/Handlers.h"

#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include <QDebug>

namespace tb::forms {
namespace {
std::function<void(const QString &)> &Logger()
{
    static std::function<void(const QString &)> logger;
    return logger;
}
} // namespace

void SetErrorLogger(std::function<void(const QString &line)> logger) { Logger() = std::move(logger); }

void LogHandlerError(const QString &line)
{
    if (Logger())
        Logger()(line);
    else
        qWarning().noquote() << line;
}

QString ExceptionText(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const vb::Error &err) {
        return err.Description;
    } catch (const std::exception &err) {
        return QString::fromUtf8(err.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool SafeCall(const QString &handlerName, const std::function<void()> &fn)
{
    if (!fn)
        return true;
    QString text;
    try {
        fn();
        return true;
    } catch (...) {
        // The text is taken while the exception is still current; the message box then opens after
        // the catch block has ended.
        text = ExceptionText(std::current_exception());
    }
    const QString line = vb::ErrorInText(handlerName, text);
    // A failing logger or prompt must not throw back into the event loop either.
    IgnoreErrors([&] {
        LogHandlerError(line);
        vb::MsgBox(line, vb::vbExclamation, QStringLiteral("Internal Error"));
    });
    return false;
}

} // namespace tb::forms
