// The remembered site in its INI file: round trip, the file's layout, values
// that are not text, and a file that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/settingssitestore.h"
#include "temporary_config.h"

namespace {

class SettingsSiteStoreTest : public testing::Test {
 protected:
  QString FileName() const { return dir_.filePath(QStringLiteral("Quorlin/Quorlin.ini")); }
  void WriteRaw(const QVariant& value) {
    QSettings settings(FileName(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("SOFTWARE/Quorlin/host"), value);
  }
  QTemporaryDir dir_;
};

std::string Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace

TEST_F(SettingsSiteStoreTest, NothingStoredGivesNothing) {
  SettingsSiteStore store(FileName());
  EXPECT_EQ(store.Load(), std::nullopt);
  EXPECT_FALSE(QFile::exists(FileName())) << "reading creates no file";
}

TEST_F(SettingsSiteStoreTest, SavedTextComesBackUnchanged) {
  for (std::u16string_view site : {u"abc", u"", u"\u7f51\u7ad9.\u4e2d\u56fd", u" a;b=c\\d\"e "}) {
    SettingsSiteStore(FileName()).Save(site);
    EXPECT_EQ(SettingsSiteStore(FileName()).Load(), std::u16string(site));
  }
}

TEST_F(SettingsSiteStoreTest, FileHoldsKeySoftwareQuorlinValueHost) {
  SettingsSiteStore(FileName()).Save(u"example.org");
  QFile file(FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().trimmed(), QByteArray("[SOFTWARE]\nQuorlin\\host=example.org"));
}

TEST_F(SettingsSiteStoreTest, TextEndsAtItsFirstNul) {
  WriteRaw(QString::fromUtf16(u"ab\0cd", 5));
  EXPECT_EQ(SettingsSiteStore(FileName()).Load(), u"ab");
}

TEST_F(SettingsSiteStoreTest, ValueThatIsNotTextIsRefused) {
  for (const QVariant& value : {QVariant(QVariantList{1, 2}), QVariant(QSize(1, 2)),
                                QVariant(QByteArray("\x01\x02", 2))}) {
    WriteRaw(value);
    EXPECT_EQ(Message([&] { SettingsSiteStore(FileName()).Load(); }), "Invalid data type for 'host'")
        << value.typeName();
  }
}

TEST_F(SettingsSiteStoreTest, UnwritableFileIsReported) {
  // "Quorlin" is a plain file, so the settings folder cannot be made; this
  // fails even for root, unlike missing write permission.
  QFile blocker(dir_.filePath(QStringLiteral("Quorlin")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(Message([&] { SettingsSiteStore(FileName()).Save(u"abc"); }),
            "Failed to set data for 'host'");
  EXPECT_EQ(QFileInfo(blocker).size(), 0);
}

TEST(SettingsSiteStore, DefaultFileIsUnderXdgConfigHome) {
  EXPECT_EQ(SettingsSiteStore::DefaultFileName(),
            QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/Quorlin/Quorlin.ini"));
}

int main(int argc, char** argv) {
  TemporaryConfigHome config;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
