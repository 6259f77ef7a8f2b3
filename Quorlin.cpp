// Program entry: the application object, the main window, the message loop.
#include <QApplication>
#include <QIcon>

#include "Unit1.h"
#include "ansicodepage.h"
#include "heaptuning.h"
#include "localclock.h"
#include "qttranslations.h"
#ifdef _WIN32
#include "registrysitestore.h"
using UserSiteStore = RegistrySiteStore;
#else
#include "settingssitestore.h"
using UserSiteStore = SettingsSiteStore;
#endif

// Builds the single window and runs Qt's event loop. TuneHeapForLongTexts runs before the
// application exists, and the translator returned by InstallQtTranslations is held until exec
// returns. The window is given the platform's site store, the local clock and the code page of the
// system's ANSI code page.
int main(int argc, char* argv[]) {
  TuneHeapForLongTexts();
  QApplication app(argc, argv);
  app.setWindowIcon(QIcon(QStringLiteral(":/quorlin.png")));
  const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslations();

  UserSiteStore store;
  const LocalClock clock;
  const std::unique_ptr<CodePage> codePage = OpenCodePage(SystemAnsiCodePage());
  // TForm1 keeps references to these three for its whole life, so they are declared before it and
  // destroyed after it.
  TForm1 Form1(store, clock, *codePage);
  Form1.show();
  return app.exec();
}
