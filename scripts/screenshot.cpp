// Saves the window after a conversion of three cookies as a PNG file, the
// README's picture (docs/screenshot.png, made by scripts/screenshot); with a
// second picture (the Win32 window's), both side by side. The window runs
// offscreen with a fixed clock and code page and a site store that touches no
// settings, so the picture depends on nothing around it.
//   quorlin_screenshot FILE.png [BESIDE.png]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>

#include "Unit1.h"
#include "ansicodepage.h"
#include "clock.h"
#include "transientsitestore.h"

namespace {

// `left` and `right` side by side, top-aligned, with a margin round both.
QImage SideBySide(const QImage& left, const QImage& right) {
  constexpr int kMargin = 16;
  QImage both(left.width() + right.width() + 3 * kMargin,
              std::max(left.height(), right.height()) + 2 * kMargin, QImage::Format_RGB32);
  both.fill(Qt::white);
  QPainter painter(&both);
  painter.drawImage(kMargin, kMargin, left);
  painter.drawImage(left.width() + 2 * kMargin, kMargin, right);
  return both;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: quorlin_screenshot FILE.png [BESIDE.png]\n");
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
  QImage picture = window.grab().toImage();
  if (argc == 3) {
    const QImage beside(QString::fromLocal8Bit(argv[2]));
    if (beside.isNull()) {
      std::fprintf(stderr, "quorlin_screenshot: cannot read %s\n", argv[2]);
      return 1;
    }
    picture = SideBySide(picture, beside);
  }
  if (!picture.save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "quorlin_screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
