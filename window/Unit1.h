// TForm1, the one window in Qt: the controls of the form table and a thin
// view over the presenter, which holds the four handlers.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "form1presenter.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

class TForm1 : public QWidget, private Form1View {
  Q_OBJECT

 public:
  // The window uses `store`, `clock` and `codePage` for its whole life.
  TForm1(SiteStore& store, const Clock& clock, const CodePage& codePage,
         QWidget* parent = nullptr);

  QGroupBox* grp1;
  QPlainTextEdit* mmo1;
  QGroupBox* grp2;
  QPlainTextEdit* mmo2;
  QLabel* lbl1;
  QLineEdit* edt1;
  QPushButton* btn1;
  QPushButton* Button1;

  // The lower box's context menu: the standard one and "另存为 cookies.txt…".
  QMenu* NewMmo2Menu();
  // Where "另存为 cookies.txt…" asks for the file name (a file dialog; tests
  // answer instead). An empty name cancels.
  std::function<QString()> saveFileName;

 private:
  void BuildControls();

  std::u16string Text(Box box) const override;
  void SetText(Box box, std::u16string_view text) override;
  std::optional<std::u16string> AskSaveFileName() override;
  void ShowError(std::u16string_view message) override;

  Form1Presenter presenter_;
};
