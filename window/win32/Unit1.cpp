// The main window in Win32. The table's positions are at 96 DPI and are
// scaled to the DPI of the window's monitor, again when the window moves to
// another monitor (WM_DPICHANGED). Nothing is anchored: resizing the window
// moves and stretches nothing.
#include "Unit1.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "editmenu.h"
#include "uifont.h"

namespace {

constexpr wchar_t kClassName[] = L"TForm1";
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX |
                              WS_THICKFRAME;
// Each control's id is this base plus its index in kControlRows, so WM_COMMAND gets the row back
// by subtraction.
constexpr int kFirstControlId = 100;

// The same UTF-16 text as Windows' own character type, NUL-terminated.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// Rounds a 96-DPI design value to `dpi`; e.g. 100 pixels at 144 DPI gives MulDiv(100, 144, 96) =
// 150.
int Scale(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

// Pointer subtraction, so Row must return a reference into kControlRows itself, not a copy, for
// the result to be an index.
size_t RowIndex(std::string_view name) {
  return static_cast<size_t>(&Row(name) - kControlRows);
}

struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD exStyle;
};

// WS_CHILD, WS_VISIBLE and WS_CLIPSIBLINGS are added for every kind in CreateControls; only the
// kind's own styles come from here.
ControlClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::GroupBox:
      return {WC_BUTTONW, BS_GROUPBOX, 0};
    case ControlKind::Memo:
      // ES_WANTRETURN keeps Enter in the memo as a new line instead of letting IsDialogMessageW in
      // Run take it.
      return {WC_EDITW, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP,
              WS_EX_CLIENTEDGE};
    case ControlKind::LineEdit:
      return {WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::Button:
      return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::Label:
      // SS_NOPREFIX shows an ampersand as written instead of underlining the next character.
      return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
  }
  return {};
}

// The position of `row` in the window's client area: a memo's parent group
// box is drawn beneath it as a sibling, so that its notifications and the
// Tab key reach the window itself.
RECT ClientRect(const ControlRow& row) {
  RECT rect{row.left, row.top, row.left + row.width, row.top + row.height};
  // Only the direct parent's offset is added, so a row's own position is relative to its parent,
  // or to the client area when the parent is the form.
  if (row.parent != kFormName) {
    const ControlRow& parent = Row(row.parent);
    OffsetRect(&rect, parent.left, parent.top);
  }
  return rect;
}

void ShowErrorBox(HWND owner, std::u16string_view message) {
  const std::u16string text(message);
  MessageBoxW(owner, Wide(text), L"Quorlin", MB_OK | MB_ICONERROR);
}

std::optional<std::u16string> AskWithDialog(HWND owner) {
  std::u16string filter;
  // Builds the double-NUL list the dialog expects: name and pattern alternate, each followed by a
  // NUL, and the string's own terminator closes the list.
  for (std::u16string_view part :
       {kSaveCommand.filterName, std::u16string_view(u"*.txt"), kSaveCommand.allFilesName,
        std::u16string_view(u"*.*")})
    (filter += part) += u'\0';
  const std::u16string title(kSaveCommand.dialogTitle);
  std::u16string file(kSaveCommand.suggestedName);
  // The one buffer seeds the dialog with the suggested name and receives the chosen path; nMaxFile
  // gives the dialog its full length.
  file.resize(32768);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = Wide(filter);
  dialog.lpstrFile = reinterpret_cast<wchar_t*>(file.data());
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = Wide(title);
  dialog.lpstrDefExt = L"txt";
  dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  // Cancel and a failing dialog both come back here as nullopt.
  if (!GetSaveFileNameW(&dialog)) return std::nullopt;
  // The path is NUL-terminated inside the padded buffer; cutting at the first NUL drops the
  // padding.
  file.resize(file.find(u'\0'));
  return file;
}

}  // namespace

TForm1::TForm1(HINSTANCE instance, SiteStore& store, const Clock& clock, const CodePage& codePage)
    : presenter_(*this, store, clock, codePage) {
  const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"IDI_ICON1");
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);  // fails harmlessly when a second window registers it again

  // The default answers; both capture `this` and read window_ only when called, after the window
  // exists.
  showError = [this](std::u16string_view message) { ShowErrorBox(window_, message); };
  saveFileName = [this] { return AskWithDialog(window_); };
  const std::u16string caption(kFormFrame.caption);
  // `this` goes to WindowProc, which sets window_ during WM_NCCREATE, so window_ is set before
  // this call returns and stays null if creation fails.
  CreateWindowExW(0, kClassName, Wide(caption), kFrameStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
  if (!window_)
    throw std::runtime_error("The window cannot be created (error " + std::to_string(GetLastError()) + ").");
  // The controls need window_ as their parent, and Place needs controls_ filled, so this order is
  // required.
  CreateControls();
  Place(GetDpiForWindow(window_));

  // Centred on its monitor's work area.
  RECT frame;
  GetWindowRect(window_, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  // Centres the outer frame; e.g. a work area from 0 to 1920 wide and a frame 600 wide gives a
  // left edge of (0 + 1920 - 600) / 2 = 660.
  SetWindowPos(window_, nullptr, (work.left + work.right - (frame.right - frame.left)) / 2,
               (work.top + work.bottom - (frame.bottom - frame.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // Attached after the design-time text is in place, so that only a real
  // change (a restored site included) stores the box.
  handlersAttached_ = true;
  presenter_.FormCreate();
}

TForm1::~TForm1() {
  // The window may already be gone when the user has closed it; the font is deleted last, once no
  // control uses it.
  if (IsWindow(window_)) DestroyWindow(window_);
  if (font_) DeleteObject(font_);
}

// Controls that take the focus first, in tab order (the order in which the
// dialog manager moves the focus), then the others, beneath them.
void TForm1::CreateControls() {
  std::vector<size_t> order(std::size(kControlRows));
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A negative tabIndex sorts after every other value, and the stable sort keeps table order among
  // equals; e.g. tab indices {-1, 2, 0} give the order 2, 1, 0.
  std::stable_sort(order.begin(), order.end(), [](size_t a, size_t b) {
    const int ta = kControlRows[a].tabIndex, tb = kControlRows[b].tabIndex;
    return (ta < 0 ? INT_MAX : ta) < (tb < 0 ? INT_MAX : tb);
  });
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
  // Creation order sets the z-order, which is the order the dialog manager tabs through; controls_
  // stays indexed by table row whatever the creation order.
  for (size_t i : order) {
    const ControlRow& row = kControlRows[i];
    const ControlClass controlClass = ClassOf(row.kind);
    const std::u16string text(row.text);
    controls_[i] = CreateWindowExW(
        controlClass.exStyle, controlClass.name, Wide(text),
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | controlClass.style, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), instance, nullptr);
    // A limit of 0 lifts the memo's default text limit to the largest the control allows.
    if (row.kind == ControlKind::Memo) SendMessageW(controls_[i], EM_SETLIMITTEXT, 0, 0);
  }
  // Only mmo2 is subclassed, to replace its context menu; `this` travels as the subclass data.
  SetWindowSubclass(Control("mmo2"), Mmo2Proc, 0, reinterpret_cast<DWORD_PTR>(this));
}

// Client size, controls and font for `dpi`.
void TForm1::Place(UINT dpi) {
  RECT frame{0, 0, Scale(kFormFrame.clientWidth, dpi), Scale(kFormFrame.clientHeight, dpi)};
  // Turns the scaled client size into the outer size for this frame style at `dpi`; FALSE because
  // the window has no menu bar.
  AdjustWindowRectExForDpi(&frame, kFrameStyle, FALSE, 0, dpi);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The new font is installed before the old one is deleted, since each control uses the old one
  // until its WM_SETFONT below.
  const HFONT previous = std::exchange(font_, CreateUiFont(kFormFrame.fontPoints, dpi));
  for (size_t i = 0; i < std::size(kControlRows); ++i) {
    const RECT rect = ClientRect(kControlRows[i]);
    SetWindowPos(controls_[i], nullptr, Scale(rect.left, dpi), Scale(rect.top, dpi),
                 Scale(rect.right - rect.left, dpi), Scale(rect.bottom - rect.top, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  if (previous) DeleteObject(previous);
}

void TForm1::Show(int show) {
  ShowWindow(window_, show);
  UpdateWindow(window_);
  // MoveFocus rather than SetFocus, so the rule for edt1's selection lives in one place.
  MoveFocus(Control("mmo1"));
}

HWND TForm1::Control(std::string_view name) const { return controls_[RowIndex(name)]; }

// The dialog manager moves the focus with Tab and Shift+Tab; Ctrl+A selects
// all in every box, which Windows' own edit controls do not all do.
int TForm1::Run() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    wchar_t className[16] = {};
    // GetKeyState is negative while a key is down: Ctrl must be held and Alt not. The class check
    // limits this to edit controls, and a longer class name, cut to 16 characters, never matches.
    if (message.message == WM_KEYDOWN && message.wParam == 'A' && GetKeyState(VK_CONTROL) < 0 &&
        GetKeyState(VK_MENU) >= 0 && GetClassNameW(message.hwnd, className, 16) &&
        _wcsicmp(className, WC_EDITW) == 0) {
      SendMessageW(message.hwnd, EM_SETSEL, 0, -1);
      // The message is consumed, so it is neither translated nor dispatched and the edit never
      // receives the key.
      continue;
    }
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // After WM_QUIT, wParam carries the code given to PostQuitMessage, 0 from WM_DESTROY.
  return static_cast<int>(message.wParam);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_NCCREATE find no user data and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->OnMessage(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TForm1::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      if (!handlersAttached_) break;
      // An id below the base wraps to a huge size_t, which the range check below rejects.
      const size_t index = LOWORD(wParam) - kFirstControlId;
      // A zero lParam means a menu or accelerator command, not a control notification.
      if (index >= std::size(kControlRows) || !lParam) break;
      const std::string_view name = kControlRows[index].name;
      if (name == "edt1" && HIWORD(wParam) == EN_CHANGE) presenter_.edt1Change();
      if (name == "btn1" && HIWORD(wParam) == BN_CLICKED) presenter_.btn1Click();
      if (name == "Button1" && HIWORD(wParam) == BN_CLICKED) presenter_.Button1Click();
      return 0;
    }
    // A multi-line edit asks for the next control on Tab instead of typing it.
    case WM_NEXTDLGCTL: {
      // A nonzero LOWORD(lParam) means wParam is the control itself; otherwise a nonzero wParam
      // means the previous tab stop.
      const HWND to = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
      MoveFocus(to);
      return 0;
    }
    case WM_ACTIVATE:
      // Focus is saved on deactivation and restored on activation only if that control is still a
      // child; returning 0 keeps DefWindowProcW from setting its own focus.
      if (LOWORD(wParam) == WA_INACTIVE)
        lastFocus_ = GetFocus();
      else if (lastFocus_ && IsChild(window_, lastFocus_))
        SetFocus(lastFocus_);
      return 0;
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      // Only the suggested position is used; Place then sets the size from the design client size
      // at the new DPI.
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      Place(HIWORD(wParam));
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// As the dialog manager does: a single-line box gets the focus with its text
// selected.
void TForm1::MoveFocus(HWND to) {
  // `to` can be null, e.g. when GetNextDlgTabItem finds no tab stop.
  if (!to) return;
  SetFocus(to);
  // Only edt1 gets its whole text selected; the memos keep their caret.
  if (to == Control("edt1")) SendMessageW(to, EM_SETSEL, 0, -1);
}

LRESULT CALLBACK TForm1::Mmo2Proc(HWND memo, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR self) {
  if (message == WM_CONTEXTMENU) {
    reinterpret_cast<TForm1*>(self)->ShowMmo2Menu(lParam);
    // Returning without DefSubclassProc keeps the edit control's own menu from showing as well.
    return 0;
  }
  return DefSubclassProc(memo, message, wParam, lParam);
}

void TForm1::ShowMmo2Menu(LPARAM at) {
  const HWND memo = Control("mmo2");
  SetFocus(memo);
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  // An lParam of -1 marks a menu opened from the keyboard, where GET_X_LPARAM and GET_Y_LPARAM
  // would both give -1.
  if (at == -1) {  // from the keyboard: at the box's corner
    point = {0, 0};
    ClientToScreen(memo, &point);
  }
  const std::u16string item(kSaveCommand.menuItem);
  // RunEditMenu carries out the edit items itself, so only the added command comes back here.
  const UINT command = RunEditMenu(memo, point, kSaveCommandId, Wide(item));
  if (command == kSaveCommandId) presenter_.SaveAsCookiesTxt();
}

HWND TForm1::Control(Box box) const {
  // Any box other than mmo1 and mmo2 maps to edt1.
  return Control(box == Box::mmo1 ? "mmo1" : box == Box::mmo2 ? "mmo2" : "edt1");
}

std::u16string TForm1::Text(Box box) const {
  const HWND control = Control(box);
  // One extra character for the NUL that GetWindowTextW writes; resizing to the count it returns
  // drops the NUL.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
  text.resize(static_cast<size_t>(
      GetWindowTextW(control, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()))));
  return text;
}

void TForm1::SetText(Box box, std::u16string_view text) {
  // Copied so the text passed to SetWindowTextW is NUL-terminated, which a string_view does not
  // promise.
  const std::u16string shown(text);
  SetWindowTextW(Control(box), Wide(shown));
}

std::optional<std::u16string> TForm1::AskSaveFileName() { return saveFileName(); }

void TForm1::ShowError(std::u16string_view message) { showError(message); }
