// -o FILE: the output written whole or not at all. It goes to a new file
// beside FILE, readable by its owner only (cookies are secrets), which takes
// FILE's place once the conversion has succeeded; until then, and when it
// fails, an existing FILE stays as it was.
#pragma once

#include <cstdio>
#include <filesystem>

class OutputFile {
 public:
  explicit OutputFile(const std::filesystem::path& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* Stream() const { return stream_; }
  // Closes the new file and puts it in FILE's place.
  void Commit();

 private:
  const std::filesystem::path path_;
  std::filesystem::path temporary_;
  std::FILE* stream_ = nullptr;
};
