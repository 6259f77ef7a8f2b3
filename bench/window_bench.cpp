// The window with a large result, offscreen: the time from a click on the
// header button until the result is painted, for 100,000 cookies (or the
// number given), beside the conversion alone and beside the same window whose
// lower memo has Qt's own document (as the memos were before they kept their
// layout). Then the time of one repaint after scrolling a page, which every
// scroll, key and blink of the cursor costs. Repetitions are interleaved.
//   window_bench [COOKIES [REPETITIONS]]
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Unit1.h"
#include "ansicodepage.h"
#include "cookie_texts.h"
#include "cookieheader.h"
#include "heaptuning.h"
#include "transientsitestore.h"

namespace {

const FixedClock kClock({2024, 2, 29, 10, 20, 30, 789});

double Seconds(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return timer.nsecsElapsed() / 1e9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One window with the cookies in its upper memo, and the seconds each
// repetition took to show the result and to repaint it after a scroll.
struct Shown {
  Shown(TransientSiteStore& store, const CodePage& codePage, const QString& cookies)
      : window(store, kClock, codePage) {
    window.mmo1->setPlainText(cookies);
    window.show();
    QCoreApplication::processEvents();
  }

  void Run() {
    QPlainTextEdit* memo = window.mmo2;
    shown.push_back(Seconds([this] {
      window.btn1->click();
      window.repaint();
    }));
    repainted.push_back(Seconds([memo] {
      memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->pageStep());
      memo->viewport()->repaint();
    }));
    memo->clear();  // frees the result before the next window's turn
    QCoreApplication::processEvents();
  }

  TForm1 window;
  std::vector<double> shown, repainted;
};

}  // namespace

int main(int argc, char** argv) {
  TuneHeapForLongTexts();  // as the program does
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int cookies = argc > 1 ? std::atoi(argv[1]) : 100'000;
  const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;

  const auto codePage = OpenCodePage(1252);
  const std::u16string header = HeaderText(cookies);
  const QString text = QString::fromStdU16String(header);
  TransientSiteStore store;
  Shown ours(store, *codePage, text);
  Shown qts(store, *codePage, text);
  qts.window.mmo2->setDocument(nullptr);  // a new document with Qt's own layout
  qts.window.mmo2->document()->setDefaultFont(qts.window.mmo2->font());

  std::vector<double> converted;
  size_t written = 0;
  for (int i = 0; i < repetitions; ++i) {
    converted.push_back(Seconds(
        [&] { written += ConvertCookieHeader(header, u"example.com", kClock, *codePage).size(); }));
    ours.Run();
    qts.Run();
    std::printf(
        "repetition %d: converted %.2f s; shown %.2f s (Qt's own document %.2f s); "
        "repainted %.3f s (%.3f s)\n",
        i + 1, converted.back(), ours.shown.back(), qts.shown.back(), ours.repainted.back(),
        qts.repainted.back());
  }
  const double shown = Median(ours.shown), qtsShown = Median(qts.shown);
  std::printf(
      "%d cookies (%zu characters written), medians: converted %.2f s, shown %.2f s (%.1fx the "
      "conversion; %s), with Qt's own document %.2f s (ours %.2fx); a repaint %.3f s (Qt's own "
      "document %.3f s)\n",
      cookies, written / repetitions, Median(converted), shown, shown / Median(converted),
      shown < 3 ? "under 3 s" : "OVER 3 s", qtsShown, shown / qtsShown, Median(ours.repainted),
      Median(qts.repainted));
}
