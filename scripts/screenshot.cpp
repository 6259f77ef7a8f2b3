// Saves the window after a conversion of three cookies as a PNG file, the
// README's picture (docs/screenshot.png, made by scripts/screenshot). The
// window runs offscreen with a fixed clock and code page and a site store that
// touches no settings, so the picture depends on nothing around it.
//   quorlin_screenshot FILE.png
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>

#include "Unit1.h"
#include "ansicodepage.h"
#include "clock.h"
#include "transientsitestore.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorlin_screenshot FILE.png\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TransientSiteStore store;
  const FixedClock clock({2024, 2, 29, 10, 20, 30, 789});
  const std::unique_ptr<CodePage> codePage = OpenCodePage(1252);
  TForm1 window(store, clock, *codePage);
  window.show();
  window.mmo1->setPlainText(QStringLiteral("session=8f3a2c; theme=dark; lang=zh-CN"));
  window.btn1->click();
  QCoreApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "quorlin_screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
