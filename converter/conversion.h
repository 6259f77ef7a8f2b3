// One conversion, as the window and the command line both run it: the input's
// format (told from the text when not given), the text trimmed for the
// window's two formats, text and site through the code page when one is
// given, then every cookie from the format's reader through the output's
// writer. Reader and writer see one moment per cookie: the clock is read
// once for each, however many times either asks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock.h"
#include "cookieselection.h"
#include "cookiestream.h"
#include "formats/detection.h"
#include "formats/formats.h"
#include "text/codepage.h"

struct ConversionSetting {
  InputFormat from;  // automatic: told from the text
  OutputFormat to;
  std::u16string_view site;
  const Clock& clock;
  const CodePage* codePage;  // the filter for text and site; none keeps every character
  Problems& problems;
  // The window's rules, which its two conversions and their shorthands keep:
  // header text is one header, and input without a cookie is an empty result.
  bool windowRules = false;
  SelectionSetting selection = {};  // all cookies unless told
};

enum class Outcome {
  converted,  // the output is complete
  unrecognised,  // detection found nothing cookie-shaped (Unrecognised() says what); no output
  notCookies,  // the input as a whole is not of its format; the output is not to be used
  noCookie,    // a reader beside the window's two read no cookie: an error, no output
  severalSites,  // a header of several sites was asked for: Sites() names them; no output
};

class Conversion {
 public:
  // `text` must outlive the conversion, unless a code page is given: the
  // conversion then reads only its own filtered copy, and `text` may go once
  // the conversion is made. The writer's text goes to `sink`.
  Conversion(std::u16string_view text, const ConversionSetting& setting, TextSink& sink);
  // A text that ends with the call would leave the conversion reading freed memory.
  Conversion(std::u16string&& text, const ConversionSetting& setting, TextSink& sink) = delete;
  // The cookies of `reader`, which reads no text (a browser's profile, say);
  // the setting's format, site and code page are not used.
  Conversion(std::unique_ptr<CookieReader> reader, const ConversionSetting& setting,
             TextSink& sink);

  InputFormat From() const { return from_; }
  // What the input is when detection found nothing cookie-shaped in it;
  // empty otherwise.
  std::u16string_view Unrecognised() const { return unrecognised_; }
  // How many characters of the input the code page did not keep.
  size_t LostToCodePage() const { return lost_; }
  // Converts the next cookie; false at the end of the input.
  bool Step();
  // True when no later part of the input can make the outcome notCookies
  // or severalSites.
  bool Settled() const { return reader_->Settled() && !oneSite_; }
  // Called once after the last step: the outcome, with the output finished
  // when it is converted.
  Outcome Finish();
  // The sites of an outcome severalSites, in the order their cookies came.
  const std::vector<std::u16string>& Sites() const { return selection_.Sites(); }

 private:
  // The clock read at most once for each cookie.
  class StepClock : public Clock {
   public:
    explicit StepClock(const Clock& clock) : clock_(clock) {}
    LocalDateTime Now() const override {
      if (!reading_) reading_ = clock_.Now();
      return *reading_;
    }
    void NextStep() { reading_.reset(); }

   private:
    const Clock& clock_;
    mutable std::optional<LocalDateTime> reading_;
  };

  StepClock clock_;
  const bool windowRules_;
  const Detection detection_;
  const InputFormat from_;
  const std::u16string_view unrecognised_;
  const std::u16string_view kept_;  // the text, trimmed for the window's formats
  const std::u16string filtered_;   // that through the code page, when there is one
  const size_t lost_;
  const std::u16string_view text_;  // what the reader reads
  const std::u16string site_;
  Problems& problems_;
  const std::unique_ptr<CookieReader> reader_;
  const std::unique_ptr<CookieWriter> writer_;
  CookieSelection selection_;
  const bool oneSite_;
  Cookie cookie_;  // reused, so that its texts keep their room from cookie to cookie
  size_t count_ = 0;
};
