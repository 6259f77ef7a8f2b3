/*
 * Builds the window's font from the system's message font at the given DPI. The first face in the
 * list that a font enumeration finds is used in place of the message font's face, and the size is
 * set from points and DPI.
 */
#include "uifont.h"

#include <cwchar>
#include <initializer_list>

namespace {

bool IsInstalled(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  const HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace

HFONT CreateUiFont(int points, UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
  LOGFONTW font = metrics.lfMessageFont;
  for (const wchar_t* face : {L"Microsoft YaHei UI", L"SimSun"}) {
    if (IsInstalled(face)) {
      wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
      font.lfCharSet = DEFAULT_CHARSET;
      break;
    }
  }
  // A negative height asks for the character height rather than the cell height; e.g. 9 points at
  // 144 DPI gives -MulDiv(9, 144, 72) = -18.
  font.lfHeight = -MulDiv(points, static_cast<int>(dpi), 72);
  font.lfWeight = FW_NORMAL;
  font.lfItalic = FALSE;
  return CreateFontIndirectW(&font);
}
