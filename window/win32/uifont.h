// The window's font: a face that has the Chinese texts, chosen from those
// installed.
#pragma once

#include <windows.h>

// `points` high at `dpi`: Microsoft YaHei UI, else SimSun, else the system's
// message font.
HFONT CreateUiFont(int points, UINT dpi);
