// The system keeps the edit controls' menu in user32's resources (named
// EDITMENU in Wine, number 1 in Windows); its items carry the message each
// sends to the box: WM_UNDO or EM_UNDO, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR,
// and EM_SETSEL for Select All. Items this code cannot carry out are left
// out.
#include "editmenu.h"

#include <initializer_list>

namespace {

HMENU LoadEditMenu() {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  for (const wchar_t* name : std::initializer_list<const wchar_t*>{L"EDITMENU", MAKEINTRESOURCEW(1)})
    if (HMENU menu = LoadMenuW(user32, name)) return menu;
  return CreatePopupMenu();
}

bool IsEditCommand(UINT id) {
  for (UINT known : {UINT{WM_UNDO}, UINT{EM_UNDO}, UINT{WM_CUT}, UINT{WM_COPY}, UINT{WM_PASTE},
                     UINT{WM_CLEAR}, UINT{EM_SETSEL}})
    if (id == known) return true;
  return false;
}

bool IsSeparator(HMENU menu, int position) {
  return GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR;
}

// Leaves the edit commands, with no separator first, last or doubled.
void KeepEditCommands(HMENU menu) {
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
    if (!IsSeparator(menu, i) && !IsEditCommand(GetMenuItemID(menu, i)))
      DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
    if (IsSeparator(menu, i) && (i == 0 || i == GetMenuItemCount(menu) - 1 || IsSeparator(menu, i - 1)))
      DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
}

void Enable(HMENU menu, UINT id, bool enabled) {
  EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

UINT RunEditMenu(HWND edit, POINT screenPoint, UINT commandId, const wchar_t* commandText) {
  const HMENU loaded = LoadEditMenu();
  HMENU menu = GetSubMenu(loaded, 0);
  if (!menu) menu = loaded;
  KeepEditCommands(menu);

  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const bool selected = start != end;
  const bool writable = !(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
  const bool canUndo = writable && SendMessageW(edit, EM_CANUNDO, 0, 0);
  Enable(menu, WM_UNDO, canUndo);
  Enable(menu, EM_UNDO, canUndo);
  Enable(menu, WM_CUT, selected && writable);
  Enable(menu, WM_COPY, selected);
  Enable(menu, WM_PASTE, writable && IsClipboardFormatAvailable(CF_UNICODETEXT));
  Enable(menu, WM_CLEAR, selected && writable);
  Enable(menu, EM_SETSEL, GetWindowTextLengthW(edit) > 0 && (start != 0 || end != static_cast<DWORD>(GetWindowTextLengthW(edit))));
  if (GetMenuItemCount(menu) > 0) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, commandId, commandText);

  const UINT chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screenPoint.x,
      screenPoint.y, 0, edit, nullptr));
  DestroyMenu(loaded);
  switch (chosen) {
    case WM_UNDO:
    case EM_UNDO:
      SendMessageW(edit, WM_UNDO, 0, 0);
      return 0;
    case EM_SETSEL:
      SendMessageW(edit, EM_SETSEL, 0, -1);
      return 0;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
      SendMessageW(edit, chosen, 0, 0);
      return 0;
  }
  return chosen == commandId ? commandId : 0;
}
