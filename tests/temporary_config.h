// Points XDG_CONFIG_HOME at a fresh temporary folder for the life of a test
// program, so that no test reads or writes the real home's settings.
#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

class TemporaryConfigHome {
 public:
  TemporaryConfigHome() { qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit()); }
  QString Path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};
