// The code page round trips both platform layers are checked against: each
// text, and what Windows (WideCharToMultiByte and back, with best fit) and ICU
// make of it. Where they differ it is on purpose: Windows' best fit and the
// replacement of each UTF-16 half, against ICU's one "?" per character.
#pragma once

#include <string_view>

#include "ansicodepage.h"

struct CodePageCase {
  int codePage;
  std::u16string_view text, windows, icu;
};

inline constexpr CodePageCase kCodePageCases[] = {
    {1252, u"", u"", u""},
    {1252, u"caf\u00e9 \u00a0\u2013", u"caf\u00e9 \u00a0\u2013", u"caf\u00e9 \u00a0\u2013"},
    {1252, u"a\u4e2d\u6587b", u"a??b", u"a??b"},
    {1252, u"a\U0001F600b", u"a??b", u"a?b"},
    {1252, u"\u3000", u" ", u"?"},  // Windows: best fit to a space
    // Best fit: look-alikes and letters without their accents.
    {1252, u"\u03a9\u0100\u0101\u0141", u"OAaL", u"????"},
    {936, u"\u4e2d\u6587\u00e9\u3000", u"\u4e2d\u6587\u00e9\u3000", u"\u4e2d\u6587\u00e9\u3000"},
    {936, u"a\U0001F600b", u"a??b", u"a?b"},
    {936, u"\u0100", u"\u0101", u"\u0101"},
    {936, u"\u0e01", u"?", u"?"},  // Thai
    {950, u"\u7e41\u9ad4", u"\u7e41\u9ad4", u"\u7e41\u9ad4"},
    {932, u"\u65e5\u672c\u8a9e\u30ab\u30ca", u"\u65e5\u672c\u8a9e\u30ab\u30ca",
     u"\u65e5\u672c\u8a9e\u30ab\u30ca"},
    {949, u"\ud55c\uad6d\uc5b4", u"\ud55c\uad6d\uc5b4", u"\ud55c\uad6d\uc5b4"},
    {874, u"\u0e01", u"\u0e01", u"\u0e01"},
    {1251, u"\u041f\u0440\u0438\u0432\u0435\u0442\u4e2d", u"\u041f\u0440\u0438\u0432\u0435\u0442?",
     u"\u041f\u0440\u0438\u0432\u0435\u0442?"},
    {1250, u"\u0142\u00f3d\u017a", u"\u0142\u00f3d\u017a", u"\u0142\u00f3d\u017a"},
    {1253, u"\u03b1\u03b2", u"\u03b1\u03b2", u"\u03b1\u03b2"},
    {1254, u"\u011f\u0131", u"\u011f\u0131", u"\u011f\u0131"},
    {1255, u"\u05e9\u05dc\u05d5\u05dd", u"\u05e9\u05dc\u05d5\u05dd", u"\u05e9\u05dc\u05d5\u05dd"},
    {1256, u"\u0633\u0644\u0627\u0645", u"\u0633\u0644\u0627\u0645", u"\u0633\u0644\u0627\u0645"},
    {1257, u"\u0101\u010d", u"\u0101\u010d", u"\u0101\u010d"},
    {1258, u"\u0111\u01b0", u"\u0111\u01b0", u"\u0111\u01b0"},
    {kUtf8CodePage, u"\u4e2d\U0001F600\u0e01", u"\u4e2d\U0001F600\u0e01", u"\u4e2d\U0001F600\u0e01"},
    // A lone surrogate.
    {kUtf8CodePage, std::u16string_view(u"a\xd800" u"b", 3), u"a\ufffdb", u"a?b"},
};
