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
#include <quorlin/utf8.h>

namespace {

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

    const IJsonObject value = JsonFromText(JsonUtf16FromUtf8(bytes));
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
