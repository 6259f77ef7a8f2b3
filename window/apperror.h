// The application-level error box of the Qt window: an error that escapes an
// event handler is shown with its message, and the program goes on running.
#pragma once

#include <QString>
#include <functional>

using ErrorReporter = std::function<void(const QString& message)>;

// Replaces the error box (tests record the messages instead); returns the
// reporter that was in place.
ErrorReporter SetErrorReporter(ErrorReporter reporter);

// Shows `message` through the current reporter.
void ReportError(const QString& message);
