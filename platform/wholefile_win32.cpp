// The new file is created exclusively (CREATE_NEW: never an existing file,
// never through a link) under a random name, flushed to the disk, then put in
// the target's place by ReplaceFileW (keeping nothing of the old file's
// content), or by MoveFileExW when there is no target yet. It inherits its
// folder's access rights, which under the user's own folders are the user's
// alone.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "quorlin/utf8.h"
#include "wholefile.h"

namespace {

std::string SystemReason(DWORD error) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  if (!text || !JsonUtf8FromUtf16(reinterpret_cast<const char16_t*>(text), reason))
    reason = "error " + std::to_string(error);
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  return reason;
}

}  // namespace

WholeFile::WholeFile(const std::filesystem::path& target) : target_(target) {
  std::random_device random;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 16 && error == ERROR_FILE_EXISTS; ++attempt) {
    temporary_ = target_;
    temporary_ += ".quorlin-" + std::to_string(random() % 1000000000);
    file = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  }
  if (file == INVALID_HANDLE_VALUE) {
    temporary_.clear();
    Fail(SystemReason(error));
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) CloseHandle(file);
  stream_ = fd < 0 ? nullptr : _fdopen(fd, "wb");
  if (!stream_) {
    const int crtError = errno;
    if (fd >= 0) _close(fd);
    Discard();
    Fail(std::strerror(crtError));
  }
}

void WholeFile::Commit() {
  std::string reason;
  if (std::fflush(stream_) != 0)
    reason = std::strerror(errno);
  else if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_)))))
    reason = SystemReason(GetLastError());
  if (std::fclose(stream_) != 0 && reason.empty()) reason = std::strerror(errno);
  stream_ = nullptr;
  // A folder is never replaced (ReplaceFileW under Wine would).
  const DWORD attributes = GetFileAttributesW(target_.c_str());
  if (reason.empty() && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    reason = SystemReason(ERROR_ACCESS_DENIED);
  if (reason.empty() && !ReplaceFileW(target_.c_str(), temporary_.c_str(), nullptr,
                                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    DWORD error = GetLastError();
    // No file there yet: the new one is moved in.
    if (error == ERROR_FILE_NOT_FOUND)
      error = MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : GetLastError();
    if (error) reason = SystemReason(error);
  }
  if (!reason.empty()) {
    Discard();
    Fail(reason);
  }
  temporary_.clear();
}
