// The benchmarks' inputs: n cookies as cookie header text, and the equivalent
// JSON cookie list.
#pragma once

#include <cstdint>
#include <string>

inline std::u16string Number(int64_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

inline std::u16string HeaderText(int64_t cookies) {
  std::u16string text;
  for (int64_t i = 0; i < cookies; ++i)
    text += u"session_" + Number(i) + u"=8f3a2c" + Number(i * 7919) + u"; ";
  return text;
}

inline std::u16string ListText(int64_t cookies) {
  std::u16string text = u"[";
  for (int64_t i = 0; i < cookies; ++i)
    text += (i ? u"," : u"") + std::u16string(u"{\"Domain\":\".example.com\",\"Path\":\"/\",\"name\":\"session_") +
            Number(i) + u"\",\"value\":\"8f3a2c" + Number(i * 7919) + u"\"}";
  return text + u"]";
}
