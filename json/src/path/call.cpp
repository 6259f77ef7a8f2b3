// Calls of method values reached by a path: the reader evaluates the path
// and calls the method at its end with the parameter.
#include <quorlin/jsonobject.h>

IJsonObject TJsonObject::call(TJsonText path, const IJsonObject& param) {
  return ParseString(path, false, true, IJsonObject(this), {foCallMethod}, param, stNull);
}

IJsonObject TJsonObject::call(TJsonText path, TJsonText param) {
  return call(path, JsonFromText(param));
}
