// Program entry: the application object, the main window, the message loop.
// On Windows the window is the Win32 one, elsewhere the Qt one; both show the
// same form over the same handlers.
#include "ansicodepage.h"
#include "localclock.h"

#ifdef _WIN32
#include <windows.h>

#include <exception>

#include "Unit1.h"
#include "quorlin/utf8.h"
#include "registrysitestore.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  try {
    RegistrySiteStore store;
    const LocalClock clock;
    const std::unique_ptr<CodePage> codePage = OpenCodePage(SystemAnsiCodePage());
    TForm1 Form1(instance, store, clock, *codePage);
    Form1.Show(show);
    return Form1.Run();
  } catch (const std::exception& error) {  // no window: told, and the program ends
    const std::u16string message = JsonUtf16FromUtf8(error.what());
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(message.c_str()), L"Quorlin", MB_OK | MB_ICONERROR);
    return 1;
  }
}
#else
#include <QApplication>
#include <QIcon>

#include "Unit1.h"
#include "heaptuning.h"
#include "qttranslations.h"
#include "settingssitestore.h"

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
