// The memos' text layout: Qt's plain-text layout, keeping what it works out
// for each paragraph, so that a long paragraph is shaped once, not again for
// every repaint.
#pragma once

class QPlainTextEdit;

// Gives `memo` a new, empty document laid out that way.
void UseMemoLayout(QPlainTextEdit* memo);
