// The window's handlers over a recording view, with a fixed clock: the
// start-up restore, the site box being stored, the two conversions, the save
// as cookies.txt, and every error reaching the error box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "converter_support.h"
#include "memory_sitestore.h"
#include "ansicodepage.h"
#include "form1presenter.h"
#include "formtable.h"

namespace {

namespace fs = std::filesystem;

// The boxes' texts, and what the handlers asked of the view. Setting edt1 to
// a different text runs edt1Change, as the toolkits' change events do.
class RecordingView : public Form1View {
 public:
  std::u16string Text(Box box) const override { return texts_[static_cast<int>(box)]; }
  void SetText(Box box, std::u16string_view text) override {
    std::u16string& shown = texts_[static_cast<int>(box)];
    const bool changed = shown != text;
    shown = text;
    if (box == Box::edt1 && changed && presenter) presenter->edt1Change();
  }
  std::optional<std::u16string> AskSaveFileName() override {
    ++asked;
    return answer;
  }
  void ShowError(std::u16string_view message) override { errors.emplace_back(message); }

  Form1Presenter* presenter = nullptr;
  std::optional<std::u16string> answer;
  int asked = 0;
  std::vector<std::u16string> errors;

 private:
  std::u16string texts_[3] = {u"design text", u"design text", std::u16string(Row("edt1").text)};
};

class PresenterTest : public testing::Test {
 protected:
  PresenterTest()
      : codePage_(OpenCodePage(1252)), clock_(kLeapDayMorning), presenter_(view_, store_, clock_, *codePage_) {
    view_.presenter = &presenter_;
  }

  std::string Saved(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  MemorySiteStore store_;
  RecordingView view_;
  std::unique_ptr<CodePage> codePage_;
  FixedClock clock_;
  Form1Presenter presenter_;
};

TEST_F(PresenterTest, CreationRestoresTheSiteThenClearsTheMemos) {
  const struct {
    std::optional<std::u16string> stored;
    std::u16string shown;
    std::vector<std::u16string> saves;  // edt1Change runs only when the text changes
  } cases[] = {
      {std::nullopt, u"example.com", {}},
      {u"example.com", u"example.com", {}},
      {u"site.org", u"site.org", {u"site.org"}},
      {u"", u"", {u""}},
      {u"  padded  ", u"  padded  ", {u"padded"}},
  };
  for (const auto& c : cases) {
    MemorySiteStore store;
    store.stored = c.stored;
    RecordingView view;
    Form1Presenter presenter(view, store, clock_, *codePage_);
    view.presenter = &presenter;
    presenter.FormCreate();
    EXPECT_EQ(view.Text(Box::edt1), c.shown);
    EXPECT_EQ(store.saves, c.saves) << Printable(c.shown);
    EXPECT_EQ(view.Text(Box::mmo1), u"");
    EXPECT_EQ(view.Text(Box::mmo2), u"");
    EXPECT_TRUE(view.errors.empty());
  }
}

TEST_F(PresenterTest, StoreErrorsReachTheErrorBox) {
  store_.invalidType = true;
  presenter_.FormCreate();
  EXPECT_EQ(view_.errors, (std::vector<std::u16string>{u"Invalid data type for 'host'"}));
  EXPECT_EQ(view_.Text(Box::edt1), u"example.com");

  store_.failSaves = true;
  view_.SetText(Box::edt1, u"abc");
  EXPECT_EQ(view_.errors.back(), u"Failed to set data for 'host'");
  EXPECT_EQ(view_.Text(Box::edt1), u"abc") << "the box keeps its text";
}

TEST_F(PresenterTest, SiteBoxIsStoredTrimmed) {
  for (const std::u16string text : {u" a b ", u"\t\u00a0x\u3000\x01", u""}) view_.SetText(Box::edt1, text);
  EXPECT_EQ(store_.saves, (std::vector<std::u16string>{u"a b", u"\u00a0x\u3000", u""}));
}

TEST_F(PresenterTest, ButtonsConvertTheUpperMemoIntoTheLowerOne) {
  view_.SetText(Box::edt1, u"abc");
  view_.SetText(Box::mmo1, u"a=1\r\nb=2");
  presenter_.btn1Click();
  EXPECT_EQ(view_.Text(Box::mmo2), Utf16("[" + Record(".abc", "a", "1\\r\\nb=2") + "]"));

  presenter_.Button1Click();
  EXPECT_EQ(view_.Text(Box::mmo2), u"原始数据非JSON格式,不能转换");

  view_.SetText(Box::mmo1, u"[{\"Domain\":\".a\",\"name\":\"n\",\r\n\"value\":\"v\"}]");
  presenter_.Button1Click();
  EXPECT_EQ(view_.Text(Box::mmo2), Utf16("[" + Record(".a", "n", "v") + "]"));
  EXPECT_TRUE(view_.errors.empty());
}

// The file is written whole, readable by the user alone, replacing what was
// there; what cookies.txt cannot carry is told; a failed write keeps the file
// that was there and leaves nothing beside it.
TEST_F(PresenterTest, SaveWritesTheRecordsShownAsCookiesTxt) {
  const fs::path dir = fs::temp_directory_path() / "quorlin_presenter_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / u"饼干.txt";
  std::ofstream(file) << "old";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  view_.answer = file.u16string();
  view_.SetText(Box::edt1, u"https://example.com:8443/settings");
  view_.SetText(Box::mmo1, u"Cookie: a=1; b=x\ty; c=中文");
  presenter_.btn1Click();
  presenter_.SaveAsCookiesTxt();
  EXPECT_EQ(Saved(file), "# Netscape HTTP Cookie File\n"
                         ".example.com\tTRUE\t/\tFALSE\t1740738030\ta\t1\n"
                         ".example.com\tTRUE\t/\tFALSE\t1740738030\tc\t??\n");
  EXPECT_EQ(view_.errors, (std::vector<std::u16string>{
                              u"cookie \"b\" left out: a control character in its name or value, which browsers refuse"}));
#ifndef _WIN32
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif

  // A folder in the file's place: the write fails, the folder stays.
  view_.errors.clear();
  const fs::path folder = dir / "folder";
  fs::create_directory(folder);
  view_.answer = folder.u16string();
  presenter_.SaveAsCookiesTxt();
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(view_.errors[0].substr(0, folder.u16string().size() + 2), folder.u16string() + u": ");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no file left beside";

  // Nothing to save: the box says so, and no dialog opens.
  view_.errors.clear();
  view_.asked = 0;
  presenter_.Button1Click();
  presenter_.SaveAsCookiesTxt();
  EXPECT_EQ(view_.errors, (std::vector<std::u16string>{u"The lower box holds no cookies to save."}));
  EXPECT_EQ(view_.asked, 0);

  // A cancelled dialog writes nothing.
  view_.errors.clear();
  presenter_.btn1Click();
  fs::remove(file);
  view_.answer.reset();
  presenter_.SaveAsCookiesTxt();
  EXPECT_EQ(view_.asked, 1);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(view_.errors.empty());
  fs::remove_all(dir);
}

}  // namespace
