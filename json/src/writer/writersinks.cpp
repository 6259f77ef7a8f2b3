// The writer's sinks besides the text buffer: byte streams (in memory and
// files) written one or two bytes per character, a character counter, and a
// socket. Each reports a failed write by a negative result.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <quorlin/jsonobject.h>
#include <quorlin/utf8.h>

#ifdef _WIN32
#include <winsock2.h>
#include <io.h>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

static_assert(std::endian::native == std::endian::little,
              "the UTF-16LE stream sink writes the characters as they lie in memory");

namespace {

// The low 8 bits of each character, in a 1024-byte local buffer or, for
// longer texts, a heap block; `write` receives the bytes in one call.
template <class Write>
int32_t WriteLowBytes(const char16_t* buf, int32_t Size, Write write) {
  if (Size <= 0) return Size;
  char local[1024];
  std::unique_ptr<char[]> heap;
  char* bytes = local;
  if (Size > static_cast<int32_t>(sizeof local)) {
    heap.reset(new char[static_cast<size_t>(Size)]);
    bytes = heap.get();
  }
  for (int32_t i = 0; i < Size; ++i) bytes[i] = static_cast<char>(buf[i]);
  return write(bytes, Size);
}


}  // namespace

// --- Byte streams

int32_t TJsonMemoryStream::Write(const void* data, int32_t count) {
  if (count <= 0) return 0;
  FBytes.append(static_cast<const char*>(data), static_cast<size_t>(count));
  return count;
}

int32_t TJsonStream::Read(void*, int32_t) { return -1; }

int32_t TJsonMemoryStream::Read(void* data, int32_t count) {
  const size_t left = FBytes.size() - std::min(FReadPos, FBytes.size());
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), left);
  std::memcpy(data, FBytes.data() + FReadPos, n);
  FReadPos += n;
  return static_cast<int32_t>(n);
}

TJsonFileStream::TJsonFileStream(const TJsonString& FileName, TJsonFileMode mode) {
  const bool reading = mode == fmOpenRead;
#ifdef _WIN32
  if (FileName.find(u'\0') == TJsonString::npos)
    FFile = _wfopen(reinterpret_cast<const wchar_t*>(FileName.c_str()), reading ? L"rb" : L"wb");
#else
  // A lone surrogate or an embedded NUL names no file that can be created
  // faithfully.
  std::string utf8;
  if (JsonUtf8FromUtf16(FileName, utf8) && utf8.find('\0') == std::string::npos)
    FFile = std::fopen(utf8.c_str(), reading ? "rb" : "wb");
#endif
}

TJsonFileStream::~TJsonFileStream() {
  if (FFile) std::fclose(FFile);
}

// A short write (disk full, I/O error) is a failure, not a smaller success.
int32_t TJsonFileStream::Write(const void* data, int32_t count) {
  if (!FFile) return -1;
  if (count <= 0) return 0;
  const size_t written = std::fwrite(data, 1, static_cast<size_t>(count), FFile);
  return written == static_cast<size_t>(count) ? count : -1;
}

int32_t TJsonFileStream::Read(void* data, int32_t count) {
  if (!FFile || count < 0) return -1;
  const size_t got = std::fread(data, 1, static_cast<size_t>(count), FFile);
  return got == 0 && std::ferror(FFile) ? -1 : static_cast<int32_t>(got);
}

int64_t TJsonFileStream::Size() {
  if (!FFile || std::fflush(FFile) != 0) return 0;
#ifdef _WIN32
  return _filelengthi64(_fileno(FFile));
#else
  struct stat info;
  return fstat(fileno(FFile), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
#endif
}

void TJsonFileStream::SetSize(int64_t size) {
  if (!FFile) return;
  std::fflush(FFile);
#ifdef _WIN32
  _chsize_s(_fileno(FFile), size);
#else
  if (ftruncate(fileno(FFile), static_cast<off_t>(size)) != 0) return;
#endif
  // Later writes continue at the new end, not at the old position.
  std::fseek(FFile, 0, SEEK_END);
}

// --- Stream sinks

int32_t TJsonWriterStream::Append(const char16_t* buf) { return TJsonWriter::Append(buf); }

int32_t TJsonAnsiWriterStream::Append(const char16_t* buf, int32_t Size) {
  return WriteLowBytes(buf, Size, [this](const char* bytes, int32_t count) {
    return FStream.Write(bytes, count);
  });
}

int32_t TJsonUnicodeWriterStream::Append(const char16_t* buf, int32_t Size) {
  if (Size <= 0) return Size;
  // Byte counts are 32-bit: very long texts go out in pieces.
  constexpr int32_t kPiece = std::numeric_limits<int32_t>::max() / 2;
  int32_t result = 0;
  for (int32_t done = 0; done < Size; done += kPiece) {
    const int32_t piece = std::min(kPiece, Size - done);
    result = FStream.Write(buf + done, piece * 2);
    if (result < 0) break;
  }
  return result;
}

// --- Counter

int32_t TJsonWriterFake::Append(const char16_t* buf, int32_t Size) {
  (void)buf;
  FSize += Size;
  return Total();
}

int32_t TJsonWriterFake::Total() const noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(FSize, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t TJsonWriterFake::Append(const char16_t* buf) { return TJsonWriter::Append(buf); }

// --- Socket

// Sends everything, resuming after partial sends and interrupted calls; a
// failed send is reported as -1 and not counted. The peer closing the
// connection must not raise SIGPIPE, which would end the whole program.
int32_t TJsonWriterSock::Append(const char16_t* buf, int32_t Size) {
  return WriteLowBytes(buf, Size, [this](const char* bytes, int32_t count) -> int32_t {
    int32_t sent = 0;
    while (sent < count) {
#ifdef _WIN32
      const int result = send(static_cast<SOCKET>(FSocket), bytes + sent, count - sent, 0);
      if (result == SOCKET_ERROR) return -1;
#else
#ifdef MSG_NOSIGNAL
      constexpr int kFlags = MSG_NOSIGNAL;
#else
      constexpr int kFlags = 0;
#endif
      const ssize_t result = send(static_cast<int>(FSocket), bytes + sent,
                                  static_cast<size_t>(count - sent), kFlags);
      if (result < 0 && errno == EINTR) continue;
      if (result < 0) return -1;
#endif
      sent += static_cast<int32_t>(result);
      FSize += static_cast<int32_t>(result);
    }
    return sent;
  });
}
