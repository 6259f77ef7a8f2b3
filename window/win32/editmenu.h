// An edit control's own context menu with one more command: the system's
// menu for edit controls, with its items enabled as the box allows, then a
// separator and the added command.
#pragma once

#include <windows.h>

// Shows the menu for `edit` at `screenPoint` and runs the edit command
// chosen; gives `commandId` when the added command was chosen, otherwise 0.
UINT RunEditMenu(HWND edit, POINT screenPoint, UINT commandId, const wchar_t* commandText);
