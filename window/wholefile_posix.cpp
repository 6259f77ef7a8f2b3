// The new file is made by mkstemp (mode 0600) in the target's folder, so that
// rename() replaces the target atomically.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "quorlin/utf8.h"
#include "wholefile.h"

// The temporary file sits beside the target, so the rename stays within one file system.
void WriteWholeFile(std::u16string_view fileName, std::string_view bytes) {
  std::string target;
  if (!JsonUtf8FromUtf16(fileName, target)) throw std::runtime_error("the file name is not text");
  const auto fail = [&target](int error) {
    throw std::runtime_error(target + ": " + std::strerror(error));
  };
  std::string temporary = target + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) fail(errno);
  int error = 0;
  // Short writes continue from where they stopped and EINTR retries; any other error ends the
  // loop.
  for (size_t done = 0; done < bytes.size() && !error;) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno != EINTR) error = errno;
    if (written > 0) done += static_cast<size_t>(written);
  }
  // Syncing before the rename means the target is only replaced by data already on disk.
  if (!error && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && !error) error = errno;
  if (!error && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  // On any failure the temporary file is removed and the error is thrown as "target: reason".
  if (error) {
    unlink(temporary.c_str());
    fail(error);
  }
}
