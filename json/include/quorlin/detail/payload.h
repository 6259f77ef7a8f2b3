// Implementation detail of jsonobject.h: the datum a value holds, one member
// per kind (strings are held beside it).
#pragma once

#include <cstdint>

#include "../jsontypes.h"

class TJsonTableString;
class TJsonArray;

namespace json_internal {

union ValuePayload {
  bool c_boolean;
  double c_double;
  Currency c_currency;
  int64_t c_int;
  TJsonTableString* c_object;
  TJsonArray* c_array;
  TJsonMethod c_method;
};

}  // namespace json_internal
