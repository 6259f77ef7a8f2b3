// TForm1, the one window in Win32: the form table's controls as the system's
// own (EDIT, BUTTON, STATIC), laid out for the monitor's DPI, and a thin view
// over the presenter, which holds the four handlers.
#pragma once

#include <windows.h>

#include <functional>
#include <iterator>
#include <string_view>

#include "form1presenter.h"
#include "formtable.h"

class TForm1 : private Form1View {
 public:
  // Creates the window, hidden, and runs FormCreate; throws
  // std::runtime_error when the system makes no window. The window uses
  // `store`, `clock` and `codePage` for its whole life.
  TForm1(HINSTANCE instance, SiteStore& store, const Clock& clock, const CodePage& codePage);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  void Show(int show);
  // The message loop, until the window is closed; gives the exit status.
  int Run();

  HWND Handle() const { return window_; }
  // The control of the table named `name`.
  HWND Control(std::string_view name) const;

  // The error box (a message box; tests record the messages instead).
  std::function<void(std::u16string_view message)> showError;
  // The save dialog (tests answer instead); nothing cancels.
  std::function<std::optional<std::u16string>()> saveFileName;
  // The command id of "另存为 cookies.txt…" in the lower memo's context menu.
  static constexpr UINT kSaveCommandId = 0x7F00;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK Mmo2Proc(HWND memo, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR, DWORD_PTR self);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void Place(UINT dpi);
  void ShowMmo2Menu(LPARAM at);
  void MoveFocus(HWND to);
  HWND Control(Box box) const;

  std::u16string Text(Box box) const override;
  void SetText(Box box, std::u16string_view text) override;
  std::optional<std::u16string> AskSaveFileName() override;
  void ShowError(std::u16string_view message) override;

  HWND window_ = nullptr;
  HWND controls_[std::size(kControlRows)] = {};
  HFONT font_ = nullptr;
  HWND lastFocus_ = nullptr;
  bool handlersAttached_ = false;
  Form1Presenter presenter_;
};
