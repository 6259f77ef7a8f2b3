// What does not depend on the system: the messages and the one-call write.
#include "wholefile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "quorlin/utf8.h"

void WholeFile::Fail(std::string_view reason) const {
  const std::u8string name = target_.u8string();
  throw std::runtime_error(std::string(name.begin(), name.end()) + ": " + std::string(reason));
}

void WholeFile::Discard() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
  temporary_.clear();
}

WholeFile::~WholeFile() {
  if (!temporary_.empty()) Discard();
}

void WriteWholeFile(std::u16string_view fileName, std::string_view bytes) {
  std::string name;
  if (!JsonUtf8FromUtf16(fileName, name)) throw std::runtime_error("the file name is not text");
  WholeFile file(std::filesystem::path(std::u8string(name.begin(), name.end())));
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
    throw std::runtime_error(name + ": " + std::strerror(errno));
  }
  file.Commit();
}
