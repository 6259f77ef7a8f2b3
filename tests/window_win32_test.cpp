// The Win32 window, under Wine or Windows without anyone at the keyboard: its
// controls are the system's own with the table's geometry at the window's
// DPI, the dialog manager's tab order, and the handlers wired to the
// controls' notifications.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cwctype>
#include <string>
#include <vector>

#include "converter_support.h"
#include "memory_sitestore.h"
#include "ansicodepage.h"
#include "Unit1.h"

namespace {

// Lowercases the class name so that it matches the lowercase names in the kinds table, whatever
// case the system reports; a name longer than 31 characters is cut off by the 32-wide buffer.
std::wstring ClassName(HWND control) {
  wchar_t name[32] = {};
  GetClassNameW(control, name, 32);
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
  return name;
}

// Allocates one unit past the reported length for the terminator, then shrinks to the count
// GetWindowTextW actually copied, so an empty control gives an empty string; the cast works
// because wchar_t is 16 bits on Windows.
std::u16string TextOf(HWND control) {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, reinterpret_cast<wchar_t*>(text.data()),
                                                 static_cast<int>(text.size()))));
  return text;
}

// Copies the view into a string so that SetWindowTextW gets a terminated buffer.
void SetTextOf(HWND control, std::u16string_view text) {
  const std::u16string shown(text);
  SetWindowTextW(control, reinterpret_cast<const wchar_t*>(shown.c_str()));
}

// Each test gets a fresh store, code page 1252, a fixed clock and an empty error list, and
// NewWindow builds the window over them.
class Win32WindowTest : public testing::Test {
 protected:
  Win32WindowTest() : codePage_(OpenCodePage(1252)), clock_(kLeapDayMorning) {}

  // Wine makes windows only on an X display (scripts/test starts a private one).
  void SetUp() override {
    // A one-pixel static control shows whether this process can make windows at all.
    const HWND probe = CreateWindowExW(0, WC_STATICW, L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!probe) GTEST_SKIP() << "no window can be made here (under Wine: no X display; run under Xvfb)";
    DestroyWindow(probe);
  }

  std::unique_ptr<TForm1> NewWindow() {
    auto window = std::make_unique<TForm1>(GetModuleHandleW(nullptr), store_, clock_, *codePage_);
    // Errors are recorded instead of shown, so no modal box stops the test.
    window->showError = [this](std::u16string_view message) { errors_.emplace_back(message); };
    return window;
  }

  MemorySiteStore store_;
  std::unique_ptr<CodePage> codePage_;
  FixedClock clock_;
  std::vector<std::u16string> errors_;
};

TEST_F(Win32WindowTest, ControlsAreTheSystemsOwnWithTheTablesGeometry) {
  const auto window = NewWindow();
  const HWND form = window->Handle();
  const UINT dpi = GetDpiForWindow(form);
  // Table values are at 96 DPI; at 144 DPI the client width 807 becomes MulDiv(807, 144, 96) =
  // 1210.5, rounded to 1211.
  const auto scaled = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };

  EXPECT_EQ(TextOf(form), u"Quorlin 转换器    Serravix");
  RECT client;
  GetClientRect(form, &client);
  EXPECT_EQ(client.right, scaled(807));
  EXPECT_EQ(client.bottom, scaled(537));
  const LONG frame = GetWindowLongW(form, GWL_STYLE);
  // Resizable, with a system menu and a minimize box but no maximize box, as the frame checks
  // below require.
  EXPECT_TRUE((frame & WS_MINIMIZEBOX) && (frame & WS_SYSMENU) && (frame & WS_THICKFRAME));
  EXPECT_FALSE(frame & WS_MAXIMIZEBOX);

  // Each control's kind picks one entry here: the class it must have, the styles it must carry and
  // the styles it must lack.
  const struct {
    ControlKind kind;
    const wchar_t* className;
    LONG styles;     // all of these
    LONG notStyles;  // none of these
  } kinds[] = {
      {ControlKind::GroupBox, L"button", BS_GROUPBOX, WS_TABSTOP},
      {ControlKind::Memo, L"edit",
       ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP,
       ES_AUTOHSCROLL | WS_HSCROLL | ES_READONLY},
      {ControlKind::LineEdit, L"edit", ES_AUTOHSCROLL | WS_TABSTOP, ES_MULTILINE},
      {ControlKind::Button, L"button", WS_TABSTOP, BS_DEFPUSHBUTTON},
      {ControlKind::Label, L"static", 0, WS_TABSTOP},
  };
  for (const ControlRow& row : kControlRows) {
    const std::string name(row.name);
    const HWND control = window->Control(row.name);
    ASSERT_NE(control, nullptr) << name;
    for (const auto& kind : kinds) {
      if (kind.kind != row.kind) continue;
      EXPECT_EQ(ClassName(control), kind.className) << name;
      const LONG style = GetWindowLongW(control, GWL_STYLE);
      EXPECT_EQ(style & kind.styles, kind.styles) << name;
      EXPECT_EQ(style & kind.notStyles, 0) << name;
    }
    RECT expected{row.left, row.top, row.left + row.width, row.top + row.height};
    // Only the direct parent's offset is added, which covers the table's one level of nesting:
    // mmo1 at (2, 17) in grp1 at (19, 8) is expected at (21, 25) in the form.
    if (row.parent != kFormName) OffsetRect(&expected, Row(row.parent).left, Row(row.parent).top);
    RECT rect;
    GetWindowRect(control, &rect);
    // The RECT is treated as two POINTs, turning screen coordinates into the form's client
    // coordinates.
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
    // Each coordinate is scaled on its own, so the checks repeat the rounding the window uses.
    EXPECT_EQ(rect.left, scaled(expected.left)) << name;
    EXPECT_EQ(rect.top, scaled(expected.top)) << name;
    EXPECT_EQ(rect.right - rect.left, scaled(row.width)) << name;
    EXPECT_EQ(rect.bottom - rect.top, scaled(row.height)) << name;
    // Memos are cleared when the window is created, so they stay empty whatever text their row
    // holds.
    EXPECT_EQ(TextOf(control), row.kind == ControlKind::Memo ? u"" : row.text) << name;
    // Every control's font is compared with btn1's font.
    EXPECT_EQ(SendMessageW(control, WM_GETFONT, 0, 0), SendMessageW(window->Control("btn1"), WM_GETFONT, 0, 0))
        << name << ": every control has the window's font";
  }
}

// The dialog manager's order, and the window's answer to a memo's request
// for the next control (WM_NEXTDLGCTL), both ways.
TEST_F(Win32WindowTest, FocusMovesAlongTheTabOrder) {
  const auto window = NewWindow();
  window->Show(SW_SHOW);
  // The list ends with mmo1 again, so its last pair checks that the order wraps from Button1 back
  // to the first control.
  const std::vector<HWND> order{window->Control("mmo1"), window->Control("mmo2"), window->Control("edt1"),
                                window->Control("btn1"), window->Control("Button1"), window->Control("mmo1")};
  for (size_t i = 1; i < order.size(); ++i) {
    EXPECT_EQ(GetNextDlgTabItem(window->Handle(), order[i - 1], FALSE), order[i]) << i;
    EXPECT_EQ(GetNextDlgTabItem(window->Handle(), order[i], TRUE), order[i - 1]) << i;
  }
  SetFocus(order[0]);
  // A wParam of zero moves to the next control.
  SendMessageW(window->Handle(), WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(GetFocus(), order[1]);
  // A nonzero wParam moves to the previous control: from mmo2, once to mmo1, then round to
  // Button1.
  SendMessageW(window->Handle(), WM_NEXTDLGCTL, 1, 0);
  SendMessageW(window->Handle(), WM_NEXTDLGCTL, 1, 0);
  EXPECT_EQ(GetFocus(), order[4]) << "Shift+Tab from the first goes round to the last";
}

TEST_F(Win32WindowTest, ControlsRunTheHandlers) {
  // Set before the window exists, so that creation restores it.
  store_.stored = u"  restored  ";
  const auto window = NewWindow();
  EXPECT_EQ(TextOf(window->Control("edt1")), u"  restored  ");
  // The restored text differs from the table's "example.com", so setting it counts as a change,
  // and the change handler saves it trimmed.
  EXPECT_EQ(store_.saves, (std::vector<std::u16string>{u"restored"}));

  // Setting the text runs the change handler, which saves " abc\t" trimmed to "abc".
  SetTextOf(window->Control("edt1"), u" abc\t");
  EXPECT_EQ(store_.saves.back(), u"abc");
  SetTextOf(window->Control("mmo1"), u"a=1\r\nb=2");
  SendMessageW(window->Control("btn1"), BM_CLICK, 0, 0);
  EXPECT_EQ(TextOf(window->Control("mmo2")), Utf16("[" + Record(".abc", "a", "1\\r\\nb=2") + "]"));
  SendMessageW(window->Control("Button1"), BM_CLICK, 0, 0);
  // The text in mmo2 shows that the conversion returned this message for input that is not JSON.
  EXPECT_EQ(TextOf(window->Control("mmo2")), u"原始数据非JSON格式,不能转换");

  // With saves failing, the next change of edt1 throws inside the handler; Run catches it and
  // passes the message to showError.
  store_.failSaves = true;
  SetTextOf(window->Control("edt1"), u"x");
  EXPECT_EQ(errors_, (std::vector<std::u16string>{u"Failed to set data for 'host'"}));
}

}  // namespace
