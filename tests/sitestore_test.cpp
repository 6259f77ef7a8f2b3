// The remembered site in its INI file: the site-store contract
// (sitestore_contract.h), the file's layout and a file that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <stdexcept>

#include "settingssitestore.h"
#include "sitestore_contract.h"
#include "temporary_config.h"

namespace {

// An INI file in a temporary folder.
class SettingsPlace {
 public:
  static constexpr int kNonTextKinds = 3;

  QString FileName() const { return dir_.filePath(QStringLiteral("Quorlin/Quorlin.ini")); }
  std::unique_ptr<SiteStore> Open() const { return std::make_unique<SettingsSiteStore>(FileName()); }
  bool Exists() const { return QFile::exists(FileName()); }
  void WriteRaw(const QVariant& value) const {
    QSettings settings(FileName(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("SOFTWARE/Quorlin/host"), value);
  }
  void WriteRawText(std::u16string_view units) const {
    WriteRaw(QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())));
  }
  void WriteRawNonText(int kind) const {
    const QVariant values[kNonTextKinds] = {QVariant(QVariantList{1, 2}), QVariant(QSize(1, 2)),
                                            QVariant(QByteArray("\x01\x02", 2))};
    WriteRaw(values[kind]);
  }

 private:
  QTemporaryDir dir_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Settings, SiteStoreContract, SettingsPlace);

class SettingsSiteStoreTest : public testing::Test {
 protected:
  QString FileName() const { return place_.FileName(); }
  SettingsPlace place_;
};

}  // namespace

TEST_F(SettingsSiteStoreTest, FileHoldsKeySoftwareQuorlinValueHost) {
  SettingsSiteStore(FileName()).Save(u"example.org");
  QFile file(FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().trimmed(), QByteArray("[SOFTWARE]\nQuorlin\\host=example.org"));
}

TEST_F(SettingsSiteStoreTest, UnwritableFileIsReported) {
  // "Quorlin" is a plain file, so the settings folder cannot be made; this
  // fails even for root, unlike missing write permission.
  QFile blocker(QFileInfo(FileName()).path());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(ErrorOf([&] { SettingsSiteStore(FileName()).Save(u"abc"); }),
            SiteStore::kHostWriteFailed);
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
