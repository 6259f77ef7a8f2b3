// How the input's format is told from its content.
#pragma once

#include <string_view>

#include "formats/formats.h"

struct Detection {
  InputFormat format;
  // What the text is when nothing in it is cookie-shaped ("the input is
  // empty"); empty when it holds something a reader can take.
  std::u16string_view notCookies;
};

// The format of `text` by its content, line by line:
//  - text that begins with "[" or "{": jsonOrList, or har for an object whose
//    first member is "log";
//  - a first line "# Netscape HTTP Cookie File" or "# HTTP Cookie File", or a
//    line of seven TAB-separated fields: netscape;
//  - a first line "#LWP-Cookies-" or a line "Set-Cookie3:": lwp;
//  - a row of the DevTools cookie table (its header row, or a row whose path
//    begins with "/" and whose size is a number): devtools;
//  - Set-Cookie lines, alone or among a response's status and header lines:
//    setCookie; Cookie lines among a request's, or name=value pairs: header.
Detection DetectInput(std::u16string_view text);
