// The window's four handlers without a toolkit: creation restores the site,
// a change of the site box stores it, the two buttons convert, and the lower
// box's "另存为 cookies.txt…" saves. They reach the controls only through
// Form1View, which the Qt window and the Win32 window each implement, and
// tests with a recording view.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Clock;
class CodePage;
class SiteStore;

// The boxes a handler reads or writes.
enum class Box { mmo1, mmo2, edt1 };

class Form1View {
 public:
  virtual ~Form1View() = default;
  // The box's whole text, a memo's lines joined with CR LF.
  virtual std::u16string Text(Box box) const = 0;
  // Replaces the box's text. Setting edt1 to a different text is a change of
  // the box like typing: the view runs edt1Change for it.
  virtual void SetText(Box box, std::u16string_view text) = 0;
  // The file "另存为 cookies.txt…" writes to, or nothing when the user cancels.
  virtual std::optional<std::u16string> AskSaveFileName() = 0;
  // The application-level error box.
  virtual void ShowError(std::u16string_view message) = 0;
};

// Every handler reports an error that escapes it through the view's error box
// and returns, so that the window goes on running.
class Form1Presenter {
 public:
  // The presenter uses all four for its whole life.
  Form1Presenter(Form1View& view, SiteStore& store, const Clock& clock, const CodePage& codePage);

  void FormCreate();
  void edt1Change();
  void btn1Click();
  void Button1Click();
  void SaveAsCookiesTxt();

 private:
  template <class Handler>
  void Run(Handler&& handler);

  Form1View& view_;
  SiteStore& store_;
  const Clock& clock_;
  const CodePage& codePage_;
};
