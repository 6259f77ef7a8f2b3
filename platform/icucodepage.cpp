// Windows code pages on ICU: the converter of the same number with fallback
// mappings on and "?" as the substitute for characters the code page lacks,
// the nearest ICU offers to Windows' best fit and default character.
#include <unicode/ucnv.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "ansicodepage.h"

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterHandle = std::unique_ptr<UConverter, ConverterCloser>;

int32_t CheckedLength(size_t length) {
  // Sized so that the output buffers below cannot overflow int32_t either.
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4))
    throw std::length_error("text too long for the code-page conversion");
  return static_cast<int32_t>(length);
}

// One ICU converter, used on one thread at a time (the conversions run on
// the GUI thread).
class IcuCodePage : public CodePage {
 public:
  explicit IcuCodePage(int number) {
    const std::string name = number == kUtf8CodePage ? "UTF-8" : "windows-" + std::to_string(number);
    UErrorCode status = U_ZERO_ERROR;
    converter_.reset(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status))
      throw std::invalid_argument("unknown code page " + std::to_string(number));
    ucnv_setFallback(converter_.get(), true);
    ucnv_setSubstChars(converter_.get(), "?", 1, &status);
    if (U_FAILURE(status))
      throw std::invalid_argument("code page " + std::to_string(number) + " has no \"?\"");
  }

  std::string Narrow(std::u16string_view text) const override {
    const int32_t length = CheckedLength(text.size());
    std::string bytes(static_cast<size_t>(length) * ucnv_getMaxCharSize(converter_.get()), '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written = ucnv_fromUChars(converter_.get(), bytes.data(),
                                            static_cast<int32_t>(bytes.size()),
                                            text.data(), length, &status);
    Check(status);
    bytes.resize(static_cast<size_t>(written));
    return bytes;
  }

  std::u16string Widen(std::string_view bytes) const override {
    const int32_t length = CheckedLength(bytes.size());
    // One byte never gives more than two UTF-16 code units.
    std::u16string text(static_cast<size_t>(length) * 2, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written = ucnv_toUChars(converter_.get(), text.data(),
                                          static_cast<int32_t>(text.size()), bytes.data(),
                                          length, &status);
    Check(status);
    text.resize(static_cast<size_t>(written));
    return text;
  }

 private:
  static void Check(UErrorCode status) {
    // A full buffer without room for the terminating NUL is only a warning.
    if (U_FAILURE(status))
      throw std::runtime_error(std::string("code-page conversion failed: ") + u_errorName(status));
  }

  ConverterHandle converter_;
};

}  // namespace

std::unique_ptr<CodePage> OpenCodePage(int number) { return std::make_unique<IcuCodePage>(number); }
