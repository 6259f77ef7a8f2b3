// The application-level error box: an error that escapes an event handler is
// shown with its message, and the program goes on running.
#pragma once

#include <QString>
#include <exception>
#include <functional>

using ErrorReporter = std::function<void(const QString& message)>;

// Replaces the error box (tests record the messages instead); returns the
// reporter that was in place.
ErrorReporter SetErrorReporter(ErrorReporter reporter);

// Shows `message` through the current reporter.
void ReportError(const QString& message);

// Runs an event handler and reports any error that escapes it, so that no
// exception travels through the event loop.
template <class Handler>
void RunHandler(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ReportError(QString::fromUtf8(error.what()));
  }
}
