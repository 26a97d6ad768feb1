#pragma once
// The last-resort catch around every window handler. A handler is expected to trap its own
// failures; one that lets an exception out is logged "Error in <handler> - <text>" and shown in a
// message box titled "Internal Error", and the window stays usable.
#include <QString>
#include <exception>
#include <functional>

namespace tb::forms {

// Where handler failures are logged. The program installs its LogError; the default writes a
// warning on the console. Pass an empty function to restore the default.
void SetErrorLogger(std::function<void(const QString &line)> logger);
void LogHandlerError(const QString &line);

// The text of an exception (vb::Error and dao errors carry their description in what()).
QString ExceptionText(std::exception_ptr e);

// Runs fn; an escaping exception is logged and shown as above. Returns false when fn threw.
bool SafeCall(const QString &handlerName, const std::function<void()> &fn);

} // namespace tb::forms
