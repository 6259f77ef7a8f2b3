// The new file is made exclusively (never an existing one followed through a
// link) and renamed over FILE, which replaces it in one step.
#include "cli/outputfile.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::FILE* CreateExclusively(const std::filesystem::path& path) {
#ifdef _WIN32
  const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  return fd < 0 ? nullptr : _fdopen(fd, "wb");
#else
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  return fd < 0 ? nullptr : fdopen(fd, "wb");
#endif
}

// Puts `from` in the place of `to`, replacing it.
bool Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return !error;
#endif
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& path) : path_(path) {
  std::random_device random;
  for (int attempt = 0; attempt < 16 && !stream_; ++attempt) {
    temporary_ = path_;
    temporary_ += ".quorlin-" + std::to_string(random() % 1000000000);
    stream_ = CreateExclusively(temporary_);
    if (!stream_ && errno != EEXIST) break;
  }
  if (!stream_) throw std::runtime_error(path_.string() + ": " + std::strerror(errno));
}

OutputFile::~OutputFile() {
  if (!stream_) return;
  std::fclose(stream_);
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void OutputFile::Commit() {
  std::FILE* const stream = stream_;
  stream_ = nullptr;
  const bool written = std::fflush(stream) == 0 && std::fclose(stream) == 0;
  if (!written || !Replace(temporary_, path_)) {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    throw std::runtime_error(path_.string() + ": cannot write the output");
  }
}
