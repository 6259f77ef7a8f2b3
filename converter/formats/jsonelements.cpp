// A document that is not an array is one cookie when it is an object; a
// string or a number is the lenient reader's reading of plain text.
#include "formats/jsonelements.h"

bool JsonElements::Next(IJsonObject& element) {
  if (!reader_.Next(element)) return false;
  if (reader_.Status() == esWhole && !element->IsType(stObject)) {
    failed_ = true;
    return false;
  }
  return true;
}
