// The public JSON parsing test suite through our reader and writer: every
// file reads without crash or hang, every y_ file reads, and whatever reads
// is written as JSON that a strict parser (RapidJSON) accepts and that reads
// back to the same text.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <quorlin/jsonobject.h>

namespace {

// The files are UTF-8; each byte that does not belong to a well-formed
// sequence becomes U+FFFD, as a text editor would show it.
std::u16string DecodeUtf8(const std::string& bytes) {
  std::u16string out;
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    char32_t code = lead & (0x7F >> length);
    bool valid = length != 0 && i + length <= bytes.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    valid = valid && !(length == 3 && code < 0x800) &&
            !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) &&
            !(code >= 0xD800 && code <= 0xDFFF);
    if (!valid) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += length;
  }
  return out;
}

// Escaped output is ASCII only.
std::string AsciiOf(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(JsonSuite, EveryFileReadsSafelyAndWritesStrictJson) {
  const std::filesystem::path folder =
      std::filesystem::path(QUORLIN_SHARED_DATA) / "JSONTestSuite" / "test_parsing";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no test suite at " << folder;

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());

  int read = 0, loneSurrogates = 0;
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    SCOPED_TRACE(name);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    const IJsonObject value = JsonFromText(DecodeUtf8(bytes));
    if (name.starts_with("y_")) {
      EXPECT_TRUE(value) << "a valid document did not read";
    }
    if (!value) continue;
    ++read;

    const std::u16string written = value->AsJSon(false, true, false);
    rapidjson::Document strict;
    strict.Parse<rapidjson::kParseDefaultFlags>(AsciiOf(written).c_str());
    // Our strings keep lone surrogates, which RapidJSON refuses to decode.
    if (strict.HasParseError()) {
      EXPECT_EQ(strict.GetParseError(), rapidjson::kParseErrorStringUnicodeSurrogateInvalid)
          << rapidjson::GetParseError_En(strict.GetParseError()) << " in " << AsciiOf(written);
      ++loneSurrogates;
    }

    const IJsonObject again = JsonFromText(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->AsJSon(false, true, false), written);
  }
  EXPECT_GT(read, 95);
  std::printf("%zu files, %d read, %d with lone surrogates\n", files.size(), read, loneSurrogates);
}

}  // namespace
