// The one window, described once: its frame, font, controls with their
// geometry, texts and tab order, and the texts of the lower box's save
// command. Both the Qt window and the Win32 window are built from this table.
#pragma once

#include <stdexcept>
#include <string_view>

enum class ControlKind { GroupBox, Memo, LineEdit, Button, Label };

// Positions and sizes in pixels at 96 DPI, relative to the parent's client
// area. The window's own name is "Form1".
struct ControlRow {
  std::string_view name;
  ControlKind kind;
  std::string_view parent;
  int left, top, width, height;
  std::u16string_view text;
  int tabIndex;  // place in the window's focus order; -1: never takes the focus
};

inline constexpr std::string_view kFormName = "Form1";

inline constexpr ControlRow kControlRows[] = {
    {"grp1", ControlKind::GroupBox, kFormName, 19, 8, 769, 185, u"原始 Cookie 数据", -1},
    {"mmo1", ControlKind::Memo, "grp1", 2, 17, 765, 166, u"", 0},
    {"grp2", ControlKind::GroupBox, kFormName, 19, 216, 769, 185, u"转换后  JSON 格式", -1},
    {"mmo2", ControlKind::Memo, "grp2", 2, 17, 765, 166, u"", 1},
    {"lbl1", ControlKind::Label, kFormName, 24, 416, 79, 15, u"Cookie 网站：", -1},
    {"edt1", ControlKind::LineEdit, kFormName, 109, 410, 172, 23, u"example.com", 2},
    {"btn1", ControlKind::Button, kFormName, 632, 407, 154, 33, u"非JSON格式 开始转换", 3},
    {"Button1", ControlKind::Button, kFormName, 632, 463, 154, 33, u"JSON 格式开始转换", 4},
};

struct FormFrame {
  std::u16string_view caption;
  int clientWidth, clientHeight;  // at 96 DPI
  std::u16string_view fontFamily;
  int fontPoints;
};

inline constexpr FormFrame kFormFrame{u"Quorlin 转换器    Serravix", 807, 537, u"Segoe UI", 9};

// The lower box's context menu adds, after a separator, the command that saves
// the records shown as cookies.txt; its dialog suggests that file name.
struct SaveCommandTexts {
  std::u16string_view menuItem;
  std::u16string_view dialogTitle;
  std::u16string_view suggestedName;
  std::u16string_view filterName;     // the filter for *.txt
  std::u16string_view allFilesName;   // the filter for every file
};

inline constexpr SaveCommandTexts kSaveCommand{u"另存为 cookies.txt…", u"另存为 cookies.txt",
                                               u"cookies.txt", u"cookies.txt (*.txt)",
                                               u"所有文件 (*.*)"};

// The row named `name`; every name the views ask for is in the table.
constexpr const ControlRow& Row(std::string_view name) {
  for (const ControlRow& row : kControlRows)
    if (row.name == name) return row;
  throw std::out_of_range("no such control");
}
