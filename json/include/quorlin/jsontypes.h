// Small shared types of the JSON document library: text, currency, the
// enumerations, the set type used for option flags and the callback types.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

// Text is UTF-16 throughout; lengths and positions count code units.
using TJsonString = std::u16string;

// A fixed-point amount: a signed 64-bit count of ten-thousandths.
struct Currency {
  int64_t scaled = 0;
  friend constexpr bool operator==(Currency, Currency) = default;
};

// A borrowed, NUL-terminated UTF-16 text, as the reader scans it. It binds to a
// literal or a std::u16string without copying; the text ends at its first U+0000.
class TJsonText {
 public:
  TJsonText(const char16_t* text) : text_(text ? text : u"") {}
  TJsonText(const std::u16string& text) : text_(text.c_str()), end_(text_ + text.size()) {}
  const char16_t* c_str() const { return text_; }
  // Where a string's units end (its terminating U+0000), or nullptr when the
  // text came as a bare pointer. Lets a reader scan ahead in blocks without
  // reading past the memory it was given.
  const char16_t* known_end() const { return end_; }

 private:
  const char16_t* text_;
  const char16_t* end_ = nullptr;
};

// A set of enumerators of E (at most 32), in the manner of a Pascal set.
template <class E>
class TJsonSet {
 public:
  constexpr TJsonSet() = default;
  constexpr TJsonSet(std::initializer_list<E> items) {
    for (E e : items) bits_ |= 1u << e;
  }
  constexpr bool Contains(E e) const { return (bits_ >> e) & 1u; }
  constexpr bool IsEmpty() const { return bits_ == 0; }
  friend constexpr bool operator==(TJsonSet, TJsonSet) = default;

 private:
  uint32_t bits_ = 0;
};

// The kind of a value.
enum TJsonType : uint8_t {
  stNull,
  stBoolean,
  stDouble,
  stCurrency,
  stInt,
  stObject,
  stArray,
  stString,
  stMethod
};

// How FindEntry matches a name in a member table.
enum TJsonAvlSearchType : uint8_t { stEQual, stLess, stGreater };
using TJsonAvlSearchTypes = TJsonSet<TJsonAvlSearchType>;

// What path evaluation does at the place a path ends.
enum TJsonFindOption : uint8_t { foCreatePath, foPutValue, foDelete, foCallMethod };
using TJsonFindOptions = TJsonSet<TJsonFindOption>;

// Result code of the reader.
enum TJsonTokenizerError : uint8_t {
  teSuccess,
  teContinue,
  teDepth,
  teParseEof,
  teParseUnexpected,
  teParseNull,
  teParseBoolean,
  teParseNumber,
  teParseArray,
  teParseObjectKeyName,
  teParseObjectKeySep,
  teParseObjectValueSep,
  teParseString,
  teParseComment,
  teEvalObject,
  teEvalArray,
  teEvalMethod,
  teEvalInt
};

// How far a TJsonElementReader has come.
enum TJsonElementsStatus : uint8_t {
  esReading,  // the document is not read to its end yet
  esDone,     // the document was read: the elements of its array
  esWhole,    // the document is not such an array: its whole value, as one element
  esFailed    // the text does not read as a JSON document
};

// States of the reader's machine; the last seven occur only in path mode.
enum TJsonTokenerState : uint8_t {
  tsEatws,
  tsStart,
  tsFinish,
  tsNull,
  tsCommentStart,
  tsComment,
  tsCommentEol,
  tsCommentEnd,
  tsString,
  tsStringEscape,
  tsIdentifier,
  tsEscapeUnicode,
  tsEscapeHexadecimal,
  tsBoolean,
  tsNumber,
  tsArray,
  tsArrayAdd,
  tsArraySep,
  tsObjectFieldStart,
  tsObjectField,
  tsObjectUnquotedField,
  tsObjectFieldEnd,
  tsObjectValue,
  tsObjectValueAdd,
  tsObjectSep,
  tsEvalProperty,
  tsEvalArray,
  tsEvalMethod,
  tsParamValue,
  tsParamPut,
  tsMethodValue,
  tsMethodPut
};

// Three-way comparison of two values; cpError when they cannot be compared.
enum TJsonCompareResult : uint8_t { cpLess, cpEqu, cpGreat, cpError };

// Kinds of violation that schema validation reports.
enum TJsonValidateError : uint8_t {
  veRuleMalformated,
  veFieldIsRequired,
  veInvalidDataType,
  veFieldNotFound,
  veUnexpectedField,
  veDuplicateEntry,
  veValueNotInEnum,
  veInvalidLength,
  veInvalidRange
};

// Errors the library raises for misuse ("Invalid pointer", an unsupported
// variant type). Unreadable text and unresolvable paths are never raised.
class EJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IJsonObject;

// A native callback stored as a value (kind stMethod).
using TJsonMethod = void (*)(const IJsonObject& This, const IJsonObject& Params,
                             IJsonObject& Result);

// Receives each violation that schema validation finds.
using TJsonOnValidateError = void (*)(void* sender, TJsonValidateError error,
                                      const TJsonString& objpath);

// A socket handle for the socket sink.
using TJsonSocket = std::intptr_t;
