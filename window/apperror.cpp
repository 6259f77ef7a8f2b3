// The error box itself: a critical message box with the error's message.
#include "apperror.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <utility>

namespace {

void ShowErrorBox(const QString& message) {
  QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), message);
}

ErrorReporter& CurrentReporter() {
  static ErrorReporter reporter = ShowErrorBox;
  return reporter;
}

}  // namespace

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
  return std::exchange(CurrentReporter(), std::move(reporter));
}

void ReportError(const QString& message) { CurrentReporter()(message); }
