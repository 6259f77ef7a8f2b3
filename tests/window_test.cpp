// The window's wiring, offscreen: controls, geometry, texts and tab order; the
// start-up restore; the site box being stored; the two buttons; errors shown
// through the application-level reporter; the memos' look; Qt's own texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <stdexcept>

#include "Unit1.h"
#include "ansicodepage.h"
#include "apperror.h"
#include "converter_support.h"
#include "qttranslations.h"
#include "settingssitestore.h"
#include "temporary_config.h"

namespace {

// A site store in memory that records what the window asks of it.
class MemorySiteStore : public SiteStore {
 public:
  std::optional<std::u16string> Load() override { return stored; }
  // A failing save throws before anything changes, so stored keeps its old value and saves lists
  // only successful calls, in order.
  void Save(std::u16string_view site) override {
    if (failSaves) throw std::runtime_error(kHostWriteFailed);
    stored = std::u16string(site);
    saves.push_back(stored->c_str());
  }
  std::optional<std::u16string> stored;
  std::vector<std::u16string> saves;
  bool failSaves = false;
};

class WindowTest : public testing::Test {
 protected:
  // The fixed clock makes every converted record, expiry included, one exact string. The
  // swapped-in reporter collects messages in errors_ instead of showing them.
  WindowTest() : codePage_(OpenCodePage(1252)), clock_(kLeapDayMorning) {
    previousReporter_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
  }
  // Restores the previous reporter so that no later code reports into the destroyed errors_ list.
  ~WindowTest() override { SetErrorReporter(previousReporter_); }

  std::unique_ptr<TForm1> NewWindow(SiteStore& store) {
    return std::make_unique<TForm1>(store, clock_, *codePage_);
  }

  std::unique_ptr<CodePage> codePage_;
  FixedClock clock_;
  QStringList errors_;
  ErrorReporter previousReporter_;
};

// A missing control is a non-fatal failure naming it, and the null pointer is handed back; callers
// that must stop assert on it themselves.
template <class Control>
Control* Find(const TForm1& window, const char* name) {
  auto* control = window.findChild<Control*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// Each control class keeps its visible text in a different property. Any other class gives "?", so
// a mismatch shows up as a failed comparison.
QString TextOf(const QWidget* control) {
  if (auto* box = qobject_cast<const QGroupBox*>(control)) return box->title();
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return memo->toPlainText();
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (auto* button = qobject_cast<const QPushButton*>(control)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  return QStringLiteral("?");
}

// Geometries are relative to the parent, so the memo rows are placed inside their group boxes. The
// memos' empty text is the state after start-up, and "example.com" is the site shown when nothing
// is stored.
const struct ControlRow {
  const char* name;
  const char* className;
  const char* parent;
  QRect geometry;
  const char16_t* text;
} kControls[] = {
    {"grp1", "QGroupBox", "Form1", {19, 8, 769, 185}, u"原始 Cookie 数据"},
    {"mmo1", "QPlainTextEdit", "grp1", {2, 17, 765, 166}, u""},
    {"grp2", "QGroupBox", "Form1", {19, 216, 769, 185}, u"转换后  JSON 格式"},
    {"mmo2", "QPlainTextEdit", "grp2", {2, 17, 765, 166}, u""},
    {"edt1", "QLineEdit", "Form1", {109, 410, 172, 23}, u"example.com"},
    {"btn1", "QPushButton", "Form1", {632, 407, 154, 33}, u"非JSON格式 开始转换"},
    {"Button1", "QPushButton", "Form1", {632, 463, 154, 33}, u"JSON 格式开始转换"},
    {"lbl1", "QLabel", "Form1", {24, 416, 79, 15}, u"Cookie 网站："},
};

}  // namespace

TEST_F(WindowTest, ControlsMatchTheDesign) {
  MemorySiteStore store;
  const auto window = NewWindow(store);
  for (const ControlRow& row : kControls) {
    const QWidget* control = Find<QWidget>(*window, row.name);
    ASSERT_NE(control, nullptr);
    // The exact class name is compared, so a subclass of the expected widget would fail here.
    EXPECT_STREQ(control->metaObject()->className(), row.className) << row.name;
    EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(row.parent)) << row.name;
    EXPECT_EQ(control->geometry(), row.geometry) << row.name;
    EXPECT_EQ(TextOf(control), QString::fromUtf16(row.text)) << row.name;
  }
  for (const char* name : {"mmo1", "mmo2"}) {
    const auto* memo = Find<QPlainTextEdit>(*window, name);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth) << name;
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << name;
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << name;
    EXPECT_FALSE(memo->isReadOnly()) << name;
  }
  EXPECT_EQ(Find<QLabel>(*window, "lbl1")->focusPolicy(), Qt::NoFocus);
  for (const char* name : {"btn1", "Button1"}) {
    const auto* button = Find<QPushButton>(*window, name);
    EXPECT_FALSE(button->isDefault() || button->autoDefault()) << name;
  }
}

// The Tab key itself, in both directions: the memos pass it on instead of
// taking it as text.
TEST_F(WindowTest, TabKeyFollowsTheTabOrder) {
  MemorySiteStore store;
  const auto window = NewWindow(store);
  window->show();
  window->activateWindow();
  // Key clicks go to the focus widget, which is only set once the window is really active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->mmo1->setPlainText(QStringLiteral("a=1"));
  window->mmo1->setFocus();
  const std::vector<std::string> order{"mmo1", "mmo2", "edt1", "btn1", "Button1", "mmo1"};
  const auto focused = [] { return QApplication::focusWidget()->objectName().toStdString(); };
  // Five Tabs walk mmo1, mmo2, edt1, btn1, Button1 and wrap back to mmo1; lbl1 is never reached
  // because its focus policy is NoFocus.
  for (size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focused(), order[i]) << "Tab from " << order[i - 1];
  }
  // i starts at 5 and the test happens before the decrement, so the body runs for i = 4 down to 0:
  // five Shift+Tabs retracing the same cycle backwards.
  for (size_t i = order.size() - 1; i-- > 0;) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), order[i]) << "Shift+Tab from " << order[i + 1];
  }
  // The unchanged memo texts prove that no Tab was inserted as a character.
  EXPECT_EQ(window->mmo1->toPlainText(), QStringLiteral("a=1"));
  EXPECT_TRUE(window->mmo2->toPlainText().isEmpty());
}

TEST_F(WindowTest, FrameCaptionPositionAndFont) {
  MemorySiteStore store;
  const auto window = NewWindow(store);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorlin 转换器    Serravix"));
  EXPECT_EQ(window->size(), QSize(807, 537));
  // The window opens centred on the available area of its screen.
  EXPECT_EQ(window->geometry().center(), window->screen()->availableGeometry().center());
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_EQ(window->font().families(), (QStringList{"Segoe UI", "Noto Sans CJK SC"}));
  EXPECT_EQ(window->font().pointSize(), 9);
  EXPECT_EQ(Find<QPushButton>(*window, "btn1")->font(), window->font());
}

TEST_F(WindowTest, ResizingMovesNothing) {
  MemorySiteStore store;
  const auto window = NewWindow(store);
  window->show();
  window->resize(1200, 900);
  // Lets the resize be processed before the controls' geometries are compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(window->size(), QSize(1200, 900)) << "the window can be resized";
  for (const ControlRow& row : kControls)
    EXPECT_EQ(Find<QWidget>(*window, row.name)->geometry(), row.geometry) << row.name;
}

TEST_F(WindowTest, HeaderButtonGivesTheWorkedExample) {
  MemorySiteStore store;
  const auto window = NewWindow(store);
  window->edt1->setText(QStringLiteral("abc"));
  window->mmo1->setPlainText(QStringLiteral("n=v"));
  QTest::mouseClick(window->btn1, Qt::LeftButton);
  // With the site "abc" the domain becomes ".abc", and the slash in the path is written escaped as
  // "\/".
  EXPECT_EQ(window->mmo2->toPlainText(),
            QStringLiteral(R"([{"hostOnly":false,"secure":false,"httpOnly":false,"domain":".abc","session":false,"source_scheme":2,"expirationDate":1740738030,"value":"v","path":"\/","name":"n","sameSite":"no_restriction"}])"));
}

TEST_F(WindowTest, ButtonsReadMemoLinesWithCrLfAndReplaceTheResult) {
  MemorySiteStore store;
  const auto window = NewWindow(store);
  window->edt1->setText(QStringLiteral("abc"));
  window->mmo1->setPlainText(QStringLiteral("a=1\nb=2"));
  window->mmo2->setPlainText(QStringLiteral("old text"));
  window->btn1->click();
  // setPlainText takes "\n", but the memo's lines are read joined by CRLF, so the non-JSON
  // converter sees one pair, a, whose value is "1\r\nb=2". The earlier text in mmo2 is replaced,
  // not appended to.
  EXPECT_EQ(window->mmo2->toPlainText().toStdString(), "[" + Record(".abc", "a", "1\\r\\nb=2") + "]");

  window->Button1->click();
  // Non-JSON input to the JSON button puts the rejection text in the lower memo instead of going
  // through the reporter; the final check confirms errors_ stays empty.
  EXPECT_EQ(window->mmo2->toPlainText(), QStringLiteral("原始数据非JSON格式,不能转换"));

  window->mmo1->setPlainText(QStringLiteral("[{\"Domain\":\".a\",\"name\":\"n\",\n\"value\":\"v\"}]"));
  window->Button1->click();
  // The key "Domain" is accepted for domain, and a line break inside the JSON does not stop the
  // conversion.
  EXPECT_EQ(window->mmo2->toPlainText().toStdString(), "[" + Record(".a", "n", "v") + "]");
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(WindowTest, StartUpRestoresTheSiteThenClearsTheMemos) {
  const struct {
    std::optional<std::u16string> stored;
    const char16_t* shown;
    std::vector<std::u16string> saves;  // edt1Change runs only when the text changes
  } cases[] = {
      {std::nullopt, u"example.com", {}},
      {u"example.com", u"example.com", {}},
      {u"site.org", u"site.org", {u"site.org"}},
      {u"", u"", {u""}},
      {u"  padded  ", u"  padded  ", {u"padded"}},
  };
  // Nothing stored leaves the default "example.com" and saves nothing. A stored "example.com"
  // equals the default, so no change fires and nothing is saved. Any other stored text fires one
  // change, which is saved trimmed: "  padded  " is shown as it is but saved as "padded".
  for (const auto& c : cases) {
    MemorySiteStore store;
    store.stored = c.stored;
    const auto window = NewWindow(store);
    EXPECT_EQ(window->edt1->text(), QString::fromUtf16(c.shown));
    EXPECT_EQ(store.saves, c.saves) << Printable(c.shown);
    EXPECT_TRUE(window->mmo1->toPlainText().isEmpty());
    EXPECT_TRUE(window->mmo2->toPlainText().isEmpty());
  }
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(WindowTest, EveryChangeOfTheSiteBoxStoresItTrimmed) {
  MemorySiteStore store;
  const auto window = NewWindow(store);
  window->edt1->clear();
  window->edt1->setFocus();
  QTest::keyClicks(window->edt1, QStringLiteral(" a b "));
  // clear() turns "example.com" into "" and saves "". Then each typed character saves the trimmed
  // box: " " gives "", " a" gives "a", " a " gives "a", " a b" gives "a b" and " a b " gives "a
  // b", six saves in all.
  EXPECT_EQ(store.saves, (std::vector<std::u16string>{u"", u"", u"a", u"a", u"a b", u"a b"}));
  EXPECT_EQ(window->edt1->text(), QStringLiteral(" a b ")) << "the box keeps what was typed";

  window->edt1->setText(QString::fromUtf16(u"\t\u00a0x\u3000\x01"));
  // The trim removes the tab and U+0001 at the ends but keeps U+00A0 and U+3000.
  EXPECT_EQ(store.saves.back(), u"\u00a0x\u3000");
}

TEST_F(WindowTest, FailedSaveIsReportedAndTheBoxKeepsItsText) {
  MemorySiteStore store;
  store.failSaves = true;
  const auto window = NewWindow(store);
  window->edt1->setText(QStringLiteral("abc"));
  // The store's exception text reaches the reporter unchanged, and the exception does not leave
  // the window.
  EXPECT_EQ(errors_, QStringList{"Failed to set data for 'host'"});
  EXPECT_EQ(window->edt1->text(), QStringLiteral("abc"));
}

// The lower box's context menu keeps its standard actions and adds one that
// saves the records shown as cookies.txt, in the file the dialog names.
TEST_F(WindowTest, SaveAsCookiesTxtWritesTheRecordsShown) {
  MemorySiteStore store;
  const auto window = NewWindow(store);
  QTemporaryDir dir;
  const QString fileName = dir.filePath(QStringLiteral("cookies.txt"));
  QStringList asked;
  // Replaces the file dialog, so no real dialog opens; asked records each time the window asks for
  // a name.
  window->saveFileName = [&] {
    asked << QStringLiteral("asked");
    return fileName;
  };
  auto save = [&] {
    // The menu is built fresh each time and owned here; the added action must come after the
    // standard ones.
    std::unique_ptr<QMenu> menu(window->NewMmo2Menu());
    const QList<QAction*> actions = menu->actions();
    ASSERT_GT(actions.size(), 2) << "the standard actions stay";
    ASSERT_EQ(actions.back()->text(), QStringLiteral("Save as cookies.txt…"));
    actions.back()->trigger();
  };
  auto saved = [&] {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };

  // The domain comes from the URL's host: the scheme, port and path are dropped, giving
  // ".example.com".
  window->edt1->setText(QStringLiteral("https://example.com:8443/settings"));
  // The "Cookie: " prefix is dropped. The value of b holds a TAB, which cookies.txt cannot carry,
  // so b is left out with a report while a is still written.
  window->mmo1->setPlainText(QStringLiteral("Cookie: a=1; b=x\ty"));
  window->btn1->click();
  save();
  // The fields are TAB-separated: domain, TRUE, path, FALSE, expiry, name and value, after the
  // header line.
  EXPECT_EQ(saved(), QStringLiteral("# Netscape HTTP Cookie File\n"
                                    ".example.com\tTRUE\t/\tFALSE\t1740738030\ta\t1\n"));
  EXPECT_EQ(errors_, QStringList{QStringLiteral(
                         "cookie \"b\" left out: a TAB or line break cannot be written to cookies.txt")});

  // Nothing to save: a box, and no dialog.
  errors_.clear();
  asked.clear();
  // The lower memo now holds only the rejection text, which has no records, so the save stops
  // before the dialog is asked.
  window->Button1->click();  // the rejection message
  save();
  EXPECT_EQ(errors_, QStringList{QStringLiteral("The lower box holds no cookies to save.")});
  EXPECT_TRUE(asked.isEmpty());

  // A cancelled dialog writes nothing.
  errors_.clear();
  window->btn1->click();
  // The file is removed first, so its absence afterwards proves the cancelled save wrote nothing.
  QFile::remove(fileName);
  window->saveFileName = [] { return QString(); };
  save();
  EXPECT_FALSE(QFile::exists(fileName));
  EXPECT_EQ(errors_.size(), 0);
}

// The memos keep their paragraphs' layout (memolayout.cpp) and must look just
// as a memo with Qt's own document: the same wrapping, scroll bar, font,
// cursor and selection, also once text is typed in. Each shows the middle of
// a result with part of it selected.
TEST_F(WindowTest, MemosLookAsWithQtsOwnDocument) {
  const struct {
    int cookies;
    int selected;
  } cases[] = {{30, 400}, {500, 400}};
  // The two cases give a short and a long result; the long one is 500 cookies.
  for (const auto& c : cases) {
    MemorySiteStore store;
    const auto window = NewWindow(store);
    window->show();
    QString cookies;
    for (int i = 0; i < c.cookies; ++i)
      cookies += QStringLiteral("session_%1=8f3a %2; ").arg(i).arg(i * 7919);
    window->mmo1->setPlainText(cookies);
    window->btn1->click();
    QPlainTextEdit* memo = window->mmo2;
    // A plain QPlainTextEdit with Qt's own document, given the memo's parent, geometry, wrap mode,
    // scroll bar policies and text, so only the document's layout can differ.
    QPlainTextEdit qts(window->grp2);
    qts.setGeometry(memo->geometry());
    qts.setLineWrapMode(memo->lineWrapMode());
    qts.setVerticalScrollBarPolicy(memo->verticalScrollBarPolicy());
    qts.setHorizontalScrollBarPolicy(memo->horizontalScrollBarPolicy());
    qts.setPlainText(memo->toPlainText());
    qts.show();
    // The view with the selection, then after typing over it.
    const auto shown = [&c](QPlainTextEdit& shower) {
      // Selects c.selected characters starting at the document's middle, grabs the view, then
      // types over the selection and grabs again.
      QTextCursor cursor(shower.document());
      cursor.setPosition(shower.document()->characterCount() / 2);
      cursor.setPosition(cursor.position() + c.selected, QTextCursor::KeepAnchor);
      shower.setTextCursor(cursor);
      QCoreApplication::processEvents();
      const QImage selected = shower.grab().toImage();
      QTest::keyClicks(&shower, QStringLiteral("typed over"));
      QCoreApplication::processEvents();
      return std::pair(selected, shower.grab().toImage());
    };
    const auto [selected, typed] = shown(*memo);
    const auto [qtsSelected, qtsTyped] = shown(qts);
    // The images must match pixel for pixel, both with the selection and after typing.
    EXPECT_TRUE(selected == qtsSelected) << c.cookies << " cookies";
    EXPECT_TRUE(typed == qtsTyped) << c.cookies << " cookies";
    EXPECT_EQ(memo->toPlainText(), qts.toPlainText());
  }
}

// With Qt's translations installed (Debian: qt6-translations-l10n), a Chinese
// locale gives the memos a Chinese context menu.
TEST_F(WindowTest, QtTextsFollowTheLocale) {
  const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Without the Chinese catalogue the test is skipped rather than failed.
  if (!QFile::exists(translations + QStringLiteral("/qtbase_zh_CN.qm")))
    GTEST_SKIP() << "Qt's translations are not installed in " << translations.toStdString();
  const QLocale previous;
  // The Chinese locale is default only while InstallQtTranslations picks its catalogue, then the
  // previous default is restored. The translator stays installed as long as qtTexts lives.
  QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
  const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslations();
  QLocale::setDefault(previous);
  ASSERT_NE(qtTexts, nullptr);
  MemorySiteStore store;
  const auto window = NewWindow(store);
  const std::unique_ptr<QMenu> menu(window->mmo2->createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0);
  EXPECT_EQ(texts, (QStringList{"撤消(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除", "全选"}))
      << texts.join(u' ').toStdString();
}

// Uses a real SettingsSiteStore on an INI file in its own temporary folder instead of the memory
// store.
class WindowSettingsTest : public WindowTest {
 protected:
  QString FileName() const { return dir_.filePath(QStringLiteral("Quorlin/Quorlin.ini")); }
  QTemporaryDir dir_;
};

TEST_F(WindowSettingsTest, NonTextValueIsReportedAndTheWindowStillOpens) {
  // A list is no text, so loading throws; the window reports "Invalid data type for 'host'", opens
  // anyway and keeps the default site.
  QSettings(FileName(), QSettings::IniFormat)
      .setValue(QStringLiteral("SOFTWARE/Quorlin/host"), QVariantList{1, 2});
  SettingsSiteStore store(FileName());
  const auto window = NewWindow(store);
  window->show();
  EXPECT_EQ(errors_, QStringList{"Invalid data type for 'host'"});
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->edt1->text(), QStringLiteral("example.com"));
  EXPECT_TRUE(window->mmo1->toPlainText().isEmpty());
  EXPECT_TRUE(window->mmo2->toPlainText().isEmpty());
}

TEST_F(WindowSettingsTest, RestartRestoresTheSite) {
  {
    SettingsSiteStore store(FileName());
    const auto window = NewWindow(store);
    EXPECT_FALSE(QFile::exists(FileName())) << "nothing is written before the first change";
    // The change is saved trimmed, so the second window shows "cookies.example".
    window->edt1->setText(QStringLiteral("  cookies.example \t"));
  }
  SettingsSiteStore store(FileName());
  const auto window = NewWindow(store);
  EXPECT_EQ(window->edt1->text(), QStringLiteral("cookies.example"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

int main(int argc, char** argv) {
  // XDG_CONFIG_HOME points at the temporary folder before the QApplication is created and before
  // any test runs, so no test touches the real settings.
  TemporaryConfigHome config;
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
