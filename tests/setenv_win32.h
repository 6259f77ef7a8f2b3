// setenv and unsetenv for the test programs of a Windows build, whose C
// runtime has only _putenv_s; the tests set TZ and locale variables with them.
// tests/CMakeLists.txt includes this header into every test on Windows.
#pragma once

#include <stdlib.h>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name)) return 0;
  return _putenv_s(name, value);
}

// An empty value removes the variable.
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
