// The system's ANSI code page: which Windows code page this system stands
// for, and a CodePage that converts to and from a Windows code page by number.
#pragma once

#include <memory>
#include <string_view>

#include "text/codepage.h"

inline constexpr int kUtf8CodePage = 65001;

#ifndef _WIN32
// The Windows ANSI code page for a POSIX locale name such as "zh_CN.UTF-8" or
// "ru_RU": the one Windows picks for that language and territory; 1252 for
// any locale without one of its own ("C", "POSIX", "en_US", empty).
int WindowsCodePageForLocale(std::string_view locale);
#endif

// The ANSI code page of this system: on Windows the one it reports (GetACP),
// elsewhere the one for the locale (LC_ALL, then LC_CTYPE, then LANG).
int SystemAnsiCodePage();

// A converter for the Windows code page `number` (1252, 936, ..., or 65001 for
// UTF-8, which keeps every character); throws std::invalid_argument for a
// number this system cannot convert.
std::unique_ptr<CodePage> OpenCodePage(int number);
