// Implementation detail of jsonobject.h, included by it once IJsonObject and
// TJsonVariant are complete: how JsonArrayOf turns each argument into an
// element, chosen at compile time by the argument's type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace json_internal {

// The element for one argument of each supported type.
IJsonObject ArrayElement(bool b);
IJsonObject ArrayElement(int64_t i);
IJsonObject ArrayElement(char c);
IJsonObject ArrayElement(char16_t c);
IJsonObject ArrayElement(long double d);
IJsonObject ArrayElement(Currency c);
IJsonObject ArrayElement(std::u16string_view s);
IJsonObject ArrayElement(std::string_view utf8);
IJsonObject ArrayElement(std::wstring_view s);
IJsonObject ArrayElement(const void* p);
IJsonObject ArrayElement(const IJsonObject& v);
IJsonObject ArrayElement(const TJsonVariant& v);

// Routes an argument to its ArrayElement; an argument of any other type does
// not compile.
template <class T>
IJsonObject ArrayElementOf(T&& arg) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, char> ||
                std::is_same_v<U, char16_t> || std::is_same_v<U, Currency> ||
                std::is_same_v<U, IJsonObject> || std::is_same_v<U, TJsonVariant>)
    return ArrayElement(arg);
  else if constexpr (std::is_integral_v<U> && !std::is_same_v<U, char8_t> &&
                     !std::is_same_v<U, char32_t> && !std::is_same_v<U, wchar_t>)
    return ArrayElement(static_cast<int64_t>(arg));
  else if constexpr (std::is_floating_point_v<U>)
    return ArrayElement(static_cast<long double>(arg));
  else if constexpr (std::is_same_v<U, std::u16string> || std::is_same_v<U, std::u16string_view>)
    return ArrayElement(std::u16string_view(arg));
  else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>)
    return ArrayElement(std::string_view(arg));
  else if constexpr (std::is_same_v<U, std::wstring> || std::is_same_v<U, std::wstring_view>)
    return ArrayElement(std::wstring_view(arg));
  else if constexpr (std::is_same_v<std::decay_t<U>, const char*> ||
                     std::is_same_v<std::decay_t<U>, char*>) {
    const char* text = arg;  // 8-bit text, UTF-8
    return ArrayElement(std::string_view(text ? text : ""));
  }
  else if constexpr (std::is_pointer_v<U> &&
                     !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, char16_t>)
    return ArrayElement(static_cast<const void*>(arg));
  else if constexpr (std::is_null_pointer_v<U>)
    return ArrayElement(static_cast<const void*>(nullptr));
  else
    static_assert(sizeof(U) == 0, "JsonArrayOf: unsupported argument type");
}

}  // namespace json_internal
