// The new file is created exclusively under a random name (never an existing
// file, never through a link), fsync'ed, and renamed over the target, which
// replaces it atomically; rename() refuses to put a file over a folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "wholefile.h"

WholeFile::WholeFile(const std::filesystem::path& target) : target_(target) {
  std::random_device random;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary_ = target_;
    temporary_ += ".quorlin-" + std::to_string(random() % 1000000000);
    fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    temporary_.clear();
    Fail(std::strerror(error));
  }
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    const int error = errno;
    close(fd);
    Discard();
    Fail(std::strerror(error));
  }
}

void WholeFile::Commit() {
  int error = 0;
  if (std::fflush(stream_) != 0 || fsync(fileno(stream_)) != 0) error = errno;
  if (std::fclose(stream_) != 0 && !error) error = errno;
  stream_ = nullptr;
  if (!error && std::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
  if (error) {
    Discard();
    Fail(std::strerror(error));
  }
  temporary_.clear();
}
