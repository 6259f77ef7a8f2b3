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
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::FILE* CreateExclusively(const std::filesystem::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"wbx");
#else
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  return fd < 0 ? nullptr : fdopen(fd, "wb");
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
  std::error_code error;
  if (written) std::filesystem::rename(temporary_, path_, error);
  if (!written || error) {
    std::filesystem::remove(temporary_, error);
    throw std::runtime_error(path_.string() + ": cannot write the output");
  }
}
