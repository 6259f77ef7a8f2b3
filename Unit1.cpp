// The main window. Positions and sizes are in pixels at 96 DPI; Qt scales
// them on other screens. There are no layouts: resizing the window moves and
// stretches nothing.
#include "Unit1.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <stdexcept>

#include "apperror.h"
#include "cookieheader.h"
#include "cookielist.h"
#include "cookiestxt.h"
#include "memolayout.h"
#include "sitestore.h"
#include "text/text.h"

namespace {

// Copies the UTF-16 code units as they are; the length is passed, so the view need not end in a
// null.
QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The whole text of a memo, its lines joined with CR LF.
std::u16string MemoText(const QPlainTextEdit* memo) {
  // The widget's own text separates lines with LF alone; replacing each one turns "a\nb" into
  // "a\r\nb".
  return memo->toPlainText().replace(u'\n', QStringLiteral("\r\n")).toStdU16String();
}

// Fills its group box below the title at y 17. Lines wrap at the memo's width, so only the
// vertical scroll bar is ever needed, and it always shows.
QPlainTextEdit* NewMemo(QGroupBox* parent) {
  auto* memo = new QPlainTextEdit(parent);
  UseMemoLayout(memo);
  memo->setGeometry(2, 17, 765, 166);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setTabChangesFocus(true);  // Tab moves on, as in a Windows memo
  return memo;
}

// Every button sits at x 632 with the same 154 by 33 size; only its top differs. Auto-default is
// off, so the button does not become the default button when it takes focus.
QPushButton* NewButton(QWidget* parent, const QString& text, int top) {
  auto* button = new QPushButton(text, parent);
  button->setGeometry(632, top, 154, 33);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// The window flags leave out the maximize button. Each control is created with this window or a
// group box as its parent, which deletes it along with the window.
TForm1::TForm1(SiteStore& store, const Clock& clock, const CodePage& codePage, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      store_(store),
      clock_(clock),
      codePage_(codePage) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quorlin 转换器    Serravix"));
  // Segoe UI as on Windows; elsewhere a family that has the Chinese texts.
  QFont font(QStringList{QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans CJK SC")});
  font.setPointSize(9);
  setFont(font);
  resize(807, 537);

  grp1 = new QGroupBox(QStringLiteral("原始 Cookie 数据"), this);
  grp1->setGeometry(19, 8, 769, 185);
  mmo1 = NewMemo(grp1);
  grp2 = new QGroupBox(QStringLiteral("转换后  JSON 格式"), this);
  grp2->setGeometry(19, 216, 769, 185);
  mmo2 = NewMemo(grp2);
  lbl1 = new QLabel(QStringLiteral("Cookie 网站："), this);
  lbl1->setGeometry(24, 416, 79, 15);
  // Starts with kDesignSite; FormCreate may replace it with the stored site.
  edt1 = new QLineEdit(ToQString(kDesignSite), this);
  edt1->setGeometry(109, 410, 172, 23);
  btn1 = NewButton(this, QStringLiteral("非JSON格式 开始转换"), 407);
  Button1 = NewButton(this, QStringLiteral("JSON 格式开始转换"), 463);

  grp1->setObjectName(QStringLiteral("grp1"));
  mmo1->setObjectName(QStringLiteral("mmo1"));
  grp2->setObjectName(QStringLiteral("grp2"));
  mmo2->setObjectName(QStringLiteral("mmo2"));
  lbl1->setObjectName(QStringLiteral("lbl1"));
  edt1->setObjectName(QStringLiteral("edt1"));
  btn1->setObjectName(QStringLiteral("btn1"));
  Button1->setObjectName(QStringLiteral("Button1"));

  // Focus goes upper box, lower box, site box, then the two buttons; the memos pass Tab on because
  // of setTabChangesFocus.
  setTabOrder(mmo1, mmo2);
  setTabOrder(mmo2, edt1);
  setTabOrder(edt1, btn1);
  setTabOrder(btn1, Button1);

  // Attached after the design-time text is in place, so that only a real
  // change (a restored site included) stores the box.
  connect(edt1, &QLineEdit::textChanged, this, [this] { RunHandler([this] { edt1Change(); }); });
  // Every handler goes through RunHandler, so an exception from a converter becomes an error box
  // instead of leaving the event loop.
  connect(btn1, &QPushButton::clicked, this, [this] { RunHandler([this] { btn1Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { Button1Click(); }); });
  // By default a save dialog asks for the name and suggests cookies.txt; the dialog returns an
  // empty name on cancel.
  saveFileName = [this] {
    return QFileDialog::getSaveFileName(this, QString(), QStringLiteral("cookies.txt"));
  };
  mmo2->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mmo2, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = NewMmo2Menu();
    // popup does not wait for the menu, so the menu deletes itself once closed instead of living
    // until the window does.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mmo2->viewport()->mapToGlobal(at));
  });

  // Centres the window on the available area of its screen; without a screen it stays where Qt
  // puts it.
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());

  // Runs last, through RunHandler, so a store that throws while loading shows an error box and the
  // window still opens.
  RunHandler([this] { FormCreate(); });
}

void TForm1::FormCreate() {
  if (const std::optional<std::u16string> site = store_.Load()) {
    const QString restored = ToQString(*site);
    // Set only when different, so a stored site equal to the box's text is not set again.
    if (restored != edt1->text()) edt1->setText(restored);
  }
  mmo1->clear();
  mmo2->clear();
}

// The trimmed text is stored, while the box keeps any surrounding spaces the user typed.
void TForm1::edt1Change() { store_.Save(Trim(edt1->text().toStdU16String())); }

void TForm1::btn1Click() {
  // The site goes to the converter untrimmed, as typed; the result replaces the lower box whole.
  mmo2->setPlainText(ToQString(
      ConvertCookieHeader(MemoText(mmo1), edt1->text().toStdU16String(), clock_, codePage_)));
}

void TForm1::Button1Click() {
  // This conversion takes nothing from the site box.
  mmo2->setPlainText(ToQString(ConvertCookieList(MemoText(mmo1), clock_, codePage_)));
}

QMenu* TForm1::NewMmo2Menu() {
  // A fresh menu is made on each request, so the added action never piles up; the caller owns it.
  QMenu* menu = mmo2->createStandardContextMenu();
  menu->addSeparator();
  menu->addAction(QStringLiteral("Save as cookies.txt…"), this,
                  [this] { RunHandler([this] { SaveAsCookiesTxt(); }); });
  return menu;
}

// The records shown, through the netscape writer, into the chosen file.
// Cookies that cookies.txt cannot carry are left out and told in one box.
void TForm1::SaveAsCookiesTxt() {
  // Collects each message the writer reports, one entry each, so they can all be shown together
  // after the save.
  class Collected : public Problems {
   public:
    void Report(std::u16string_view message) override { lines << ToQString(message); }
    QStringList lines;
  } problems;
  const std::optional<std::u16string> text =
      CookiesTxtOfRecords(mmo2->toPlainText().toStdU16String(), problems);
  // A missing result means the lower box held no records; RunHandler shows this message.
  if (!text) throw std::runtime_error("The lower box holds no cookies to save.");
  const QString fileName = saveFileName();
  if (fileName.isEmpty()) return;
  // QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves
  // any existing file as it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(ToQString(*text).toUtf8()) < 0 || !file.commit())
    throw std::runtime_error((fileName + QStringLiteral(": ") + file.errorString()).toStdString());
  // By this point the file is already saved; cookies that were left out are reported afterwards.
  if (!problems.lines.isEmpty()) ReportError(problems.lines.join(u'\n'));
}
