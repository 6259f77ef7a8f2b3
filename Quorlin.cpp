// Program entry: the application object, the main window, the message loop.
#include <QApplication>
#include <QIcon>

#include "Unit1.h"
#include "ansicodepage.h"
#include "localclock.h"
#include "settingssitestore.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setWindowIcon(QIcon(QStringLiteral(":/quorlin.png")));

  SettingsSiteStore store;
  const LocalClock clock;
  const std::unique_ptr<CodePage> codePage = OpenCodePage(SystemAnsiCodePage());
  TForm1 Form1(store, clock, *codePage);
  Form1.show();
  return app.exec();
}
