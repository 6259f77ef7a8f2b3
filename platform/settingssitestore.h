// The remembered site in an INI file written by QSettings: by default
// $XDG_CONFIG_HOME/Quorlin/Quorlin.ini (~/.config when the variable is unset),
// section [SOFTWARE], key Quorlin\host, which is QSettings' INI spelling of the
// key SOFTWARE\Quorlin with its value host.
#pragma once

#include <QString>

#include "sitestore.h"

class SettingsSiteStore : public SiteStore {
 public:
  explicit SettingsSiteStore(QString fileName = DefaultFileName());

  std::optional<std::u16string> Load() override;
  void Save(std::u16string_view site) override;

  const QString& FileName() const { return fileName_; }
  static QString DefaultFileName();

 private:
  QString fileName_;
};
