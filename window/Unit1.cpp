// The main window, built from the form table. Positions and sizes are in
// pixels at 96 DPI; Qt scales them on other screens. There are no layouts:
// resizing the window moves and stretches nothing.
#include "Unit1.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "apperror.h"
#include "formtable.h"
#include "memolayout.h"

namespace {

// The length is passed explicitly, so the view needs no terminator.
QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Control names in the table are ASCII, and Latin-1 maps each byte to one character.
QString Name(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Gives one widget per kind; a nullptr comes back only for a kind that the switch does not handle.
QWidget* NewControl(const ControlRow& row, QWidget* parent) {
  const QString text = ToQString(row.text);
  switch (row.kind) {
    case ControlKind::GroupBox:
      return new QGroupBox(text, parent);
    case ControlKind::Memo: {
      auto* memo = new QPlainTextEdit(text, parent);
      // UseMemoLayout puts in a new, empty document, so the memo starts empty whatever text it was
      // built with.
      UseMemoLayout(memo);
      memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      // Wrapping to the width with only a vertical scroll bar matches the styles that the Win32
      // memo is checked for.
      memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      memo->setTabChangesFocus(true);  // Tab moves on, as in a Windows memo
      return memo;
    }
    case ControlKind::LineEdit:
      return new QLineEdit(text, parent);
    case ControlKind::Button: {
      auto* button = new QPushButton(text, parent);
      // With autoDefault off, a button that takes the focus does not become the default button.
      button->setAutoDefault(false);
      return button;
    }
    case ControlKind::Label:
      return new QLabel(text, parent);
  }
  return nullptr;
}

}  // namespace

// The flags give a title bar, a system menu, a minimize button and a close button but no maximize
// button. presenter_ is made before the body runs, but it is first used by FormCreate at the end.
TForm1::TForm1(SiteStore& store, const Clock& clock, const CodePage& codePage, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      presenter_(*this, store, clock, codePage) {
  setObjectName(Name(kFormName));
  setWindowTitle(ToQString(kFormFrame.caption));
  // The table's font; where it is missing, a family that has the Chinese texts.
  QFont font(QStringList{ToQString(kFormFrame.fontFamily), QStringLiteral("Noto Sans CJK SC")});
  font.setPointSize(kFormFrame.fontPoints);
  setFont(font);
  // The table's client size, before any screen scaling.
  resize(kFormFrame.clientWidth, kFormFrame.clientHeight);
  // Must come before the connects below, which read the control pointers it fills in.
  BuildControls();

  // Attached after the design-time text is in place, so that only a real
  // change (a restored site included) stores the box.
  connect(edt1, &QLineEdit::textChanged, this, [this] { presenter_.edt1Change(); });
  connect(btn1, &QPushButton::clicked, this, [this] { presenter_.btn1Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { presenter_.Button1Click(); });
  // The default asks with a file dialog; whoever needs another answer can replace it.
  saveFileName = [this] {
    return QFileDialog::getSaveFileName(
        this, ToQString(kSaveCommand.dialogTitle), ToQString(kSaveCommand.suggestedName),
        ToQString(kSaveCommand.filterName) + QStringLiteral(";;") + ToQString(kSaveCommand.allFilesName));
  };
  // A custom menu policy lets the save command be added to the standard menu.
  mmo2->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mmo2, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = NewMmo2Menu();
    // popup returns at once, so the menu deletes itself when closed rather than being deleted
    // here.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mmo2->viewport()->mapToGlobal(at));
  });

  // Centres the window on the screen's available area; with no screen it stays where Qt put it.
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());

  // Last, so that a restored site reaches the already connected textChanged and is stored.
  presenter_.FormCreate();
}

// The controls in the table's order, then the tab order by tab index.
void TForm1::BuildControls() {
  // Seeded with the form so that rows whose parent is "Form1" find it; a row's parent must come
  // before it in the table.
  QHash<QString, QWidget*> controls{{objectName(), this}};
  // Slots are indexed by tabIndex, so tab indices must be distinct and below the row count; rows
  // with -1 leave null slots, which are removed before the chain is built.
  std::vector<QWidget*> focusOrder(std::size(kControlRows));
  for (const ControlRow& row : kControlRows) {
    QWidget* control = NewControl(row, controls.value(Name(row.parent)));
    control->setObjectName(Name(row.name));
    control->setGeometry(row.left, row.top, row.width, row.height);
    controls.insert(control->objectName(), control);
    if (row.tabIndex >= 0) focusOrder[row.tabIndex] = control;
  }
  std::erase(focusOrder, nullptr);
  // Chaining adjacent pairs gives Qt the order 0, 1, 2 and so on.
  for (size_t i = 1; i < focusOrder.size(); ++i) setTabOrder(focusOrder[i - 1], focusOrder[i]);

  // The casts rely on these names having the matching kinds in the table.
  grp1 = static_cast<QGroupBox*>(controls.value(QStringLiteral("grp1")));
  mmo1 = static_cast<QPlainTextEdit*>(controls.value(QStringLiteral("mmo1")));
  grp2 = static_cast<QGroupBox*>(controls.value(QStringLiteral("grp2")));
  mmo2 = static_cast<QPlainTextEdit*>(controls.value(QStringLiteral("mmo2")));
  lbl1 = static_cast<QLabel*>(controls.value(QStringLiteral("lbl1")));
  edt1 = static_cast<QLineEdit*>(controls.value(QStringLiteral("edt1")));
  btn1 = static_cast<QPushButton*>(controls.value(QStringLiteral("btn1")));
  Button1 = static_cast<QPushButton*>(controls.value(QStringLiteral("Button1")));
}

QMenu* TForm1::NewMmo2Menu() {
  QMenu* menu = mmo2->createStandardContextMenu();
  menu->addSeparator();
  menu->addAction(ToQString(kSaveCommand.menuItem), this, [this] { presenter_.SaveAsCookiesTxt(); });
  return menu;
}

std::u16string TForm1::Text(Box box) const {
  switch (box) {
    case Box::mmo1:
    case Box::mmo2:
      // Qt separates lines with LF, while the view's rule is CR LF: "a\nb" becomes "a\r\nb".
      return (box == Box::mmo1 ? mmo1 : mmo2)
          ->toPlainText()
          .replace(u'\n', QStringLiteral("\r\n"))
          .toStdU16String();
    case Box::edt1:
      return edt1->text().toStdU16String();
  }
  return {};
}

void TForm1::SetText(Box box, std::u16string_view text) {
  switch (box) {
    case Box::mmo1:
      return mmo1->setPlainText(ToQString(text));
    case Box::mmo2:
      return mmo2->setPlainText(ToQString(text));
    case Box::edt1:
      return edt1->setText(ToQString(text));
  }
}

std::optional<std::u16string> TForm1::AskSaveFileName() {
  const QString fileName = saveFileName();
  // An empty name from the dialog means the user cancelled.
  if (fileName.isEmpty()) return std::nullopt;
  return fileName.toStdU16String();
}

// Goes through whichever reporter SetErrorReporter last installed.
void TForm1::ShowError(std::u16string_view message) { ReportError(ToQString(message)); }
