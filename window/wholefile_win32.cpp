// The new file is made beside the target, then ReplaceFileW puts it in the
// target's place (keeping nothing of the old file's content), or MoveFileExW
// when there is no target yet. The new file inherits its folder's access
// rights, which under the user's own folders are the user's alone.
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "quorlin/utf8.h"
#include "wholefile.h"

namespace {

[[noreturn]] void Fail(std::u16string_view fileName, DWORD error) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string reason = text ? std::u16string(reinterpret_cast<const char16_t*>(text))
                               : u"error " + JsonUtf16FromUtf8(std::to_string(error));
  LocalFree(text);
  while (!reason.empty() && (reason.back() == u'\n' || reason.back() == u'\r')) reason.pop_back();
  std::string message;
  JsonUtf8FromUtf16(std::u16string(fileName) + u": " + reason, message);
  throw std::runtime_error(message);
}

}  // namespace

void WriteWholeFile(std::u16string_view fileName, std::string_view bytes) {
  const std::wstring target(fileName.begin(), fileName.end());
  // A folder is never replaced (ReplaceFileW under Wine would).
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    Fail(fileName, ERROR_ACCESS_DENIED);
  const std::wstring temporary = target + L".tmp" + std::to_wstring(GetCurrentProcessId());
  const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail(fileName, GetLastError());
  DWORD error = 0;
  for (size_t done = 0; done < bytes.size() && !error;) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, piece, &written, nullptr)) error = GetLastError();
    done += written;
  }
  if (!error && !FlushFileBuffers(file)) error = GetLastError();
  CloseHandle(file);
  if (!error && !ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    error = GetLastError();
    // No file there yet: the new one is moved in.
    if (error == ERROR_FILE_NOT_FOUND)
      error = MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : GetLastError();
  }
  if (error) {
    DeleteFileW(temporary.c_str());
    Fail(fileName, error);
  }
}
