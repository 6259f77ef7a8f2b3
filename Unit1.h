// TForm1, the one window: its controls with their fixed geometry and texts,
// and the four handlers. The handlers only read the controls, call one
// converter or site-store function, and write the result back.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class Clock;
class CodePage;
class SiteStore;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // The window uses `store`, `clock` and `codePage` for its whole life.
  TForm1(SiteStore& store, const Clock& clock, const CodePage& codePage,
         QWidget* parent = nullptr);

  // The site box's text until a site has been remembered.
  static constexpr const char16_t* kDesignSite = u"example.com";

  QGroupBox* grp1;
  QPlainTextEdit* mmo1;
  QGroupBox* grp2;
  QPlainTextEdit* mmo2;
  QLabel* lbl1;
  QLineEdit* edt1;
  QPushButton* btn1;
  QPushButton* Button1;

  // The lower box's context menu: the standard one and "Save as cookies.txt…".
  QMenu* NewMmo2Menu();
  // Where "Save as cookies.txt…" asks for the file name (a file dialog; tests
  // answer instead). An empty name cancels.
  std::function<QString()> saveFileName;

 private:
  void FormCreate();
  void edt1Change();
  void btn1Click();
  void Button1Click();
  void SaveAsCookiesTxt();

  SiteStore& store_;
  const Clock& clock_;
  const CodePage& codePage_;
};
