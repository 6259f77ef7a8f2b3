// Program entry: the application object, the main window, the message loop.
// On Windows the window is the Win32 one, elsewhere the Qt one; both show the
// same form over the same handlers.
#include "platform/ansicodepage.h"
#include "platform/localclock.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/registrysitestore.h"
#include "window/win32/Unit1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  RegistrySiteStore store;
  const LocalClock clock;
  const std::unique_ptr<CodePage> codePage = OpenCodePage(SystemAnsiCodePage());
  TForm1 Form1(instance, store, clock, *codePage);
  Form1.Show(show);
  return Form1.Run();
}
#else
#include <QApplication>
#include <QIcon>

#include "platform/settingssitestore.h"
#include "window/Unit1.h"
#include "window/heaptuning.h"
#include "window/qttranslations.h"

int main(int argc, char* argv[]) {
  TuneHeapForLongTexts();
  QApplication app(argc, argv);
  app.setWindowIcon(QIcon(QStringLiteral(":/quorlin.png")));
  const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslations();

  SettingsSiteStore store;
  const LocalClock clock;
  const std::unique_ptr<CodePage> codePage = OpenCodePage(SystemAnsiCodePage());
  TForm1 Form1(store, clock, *codePage);
  Form1.show();
  return app.exec();
}
#endif
