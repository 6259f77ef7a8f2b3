// The header writer: "name=value" pairs joined by "; ", in input order.
#include "formats/headerwriter.h"

#include <string>

#include "formats/writerproblems.h"

void HeaderWriter::Write(const Cookie& cookie) {
  // "=" is refused only in the name, so a value "a=b" is written, but a name "a=b" would be read
  // back split at its first "=".
  if (cookie.name.find_first_of(u";=\r\n") != std::u16string::npos ||
      cookie.value.find_first_of(u";\r\n") != std::u16string::npos)
    return problems_.Report(LeftOut(cookie, u"a \";\" or line break, or an \"=\" in the name, cannot be written to a Cookie header"));
  if (RefusedForControlCharacter(cookie, problems_)) return;
  // first_ is cleared only after a pair is written, so a refused first cookie leaves no leading ";
  // ".
  sink_.Write(first_ ? u"" : u"; ");
  sink_.Write(cookie.name);
  sink_.Write(u"=");
  sink_.Write(cookie.value);
  first_ = false;
}
