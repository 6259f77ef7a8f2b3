// Qt's own texts (the text boxes' context menus, the standard dialogs' buttons)
// in the user's language, from the translations installed with Qt.
#pragma once

#include <QTranslator>
#include <memory>

// Loads Qt's translations for the default locale and installs them in the
// running application; they stay installed as long as the returned translator
// lives. Nothing (a null pointer) when Qt has none for the language.
std::unique_ptr<QTranslator> InstallQtTranslations();
