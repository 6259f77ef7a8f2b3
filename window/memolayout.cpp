// Qt lays out a paragraph, then by default frees its shaped glyphs; the cursor
// rectangle and every later paint shape the whole paragraph again. A
// conversion's result is one paragraph, 22 million characters for 100,000
// cookies, so each repaint of the memo (a scroll, the blinking cursor) took
// seconds. Here paragraphs keep their glyphs, which costs memory while the
// text is shown, about as much as laying it out takes for a moment anyway.
#include "memolayout.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

class MemoLayout : public QPlainTextDocumentLayout {
 public:
  using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override {
    for (QTextBlock block = document()->findBlock(from);
         block.isValid() && block.position() <= from + charsAdded; block = block.next())
      block.layout()->setCacheEnabled(true);
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
  }
};

}  // namespace

void UseMemoLayout(QPlainTextEdit* memo) {
  auto* document = new QTextDocument(memo);
  document->setDocumentLayout(new MemoLayout(document));
  // What QPlainTextEdit sets on the document it makes itself.
  document->documentLayout()->setPaintDevice(memo->viewport());
  document->setDefaultFont(memo->font());
  memo->setDocument(document);
}
