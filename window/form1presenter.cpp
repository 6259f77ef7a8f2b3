// The handlers: each reads the boxes, calls one converter or site-store
// function and writes the result back.
#include "form1presenter.h"

#include <exception>
#include <stdexcept>

#include "cookieheader.h"
#include "cookielist.h"
#include "cookiestxt.h"
#include "text/text.h"
#include "quorlin/utf8.h"
#include "sitestore.h"
#include "wholefile.h"

Form1Presenter::Form1Presenter(Form1View& view, SiteStore& store, const Clock& clock,
                               const CodePage& codePage)
    : view_(view), store_(store), clock_(clock), codePage_(codePage) {}

template <class Handler>
void Form1Presenter::Run(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    view_.ShowError(JsonUtf16FromUtf8(error.what()));
  }
}

// The remembered site first, then both memos cleared. A restored site equal
// to the box's text sets nothing, so nothing is stored back.
void Form1Presenter::FormCreate() {
  Run([this] {
    if (const std::optional<std::u16string> site = store_.Load())
      if (*site != view_.Text(Box::edt1)) view_.SetText(Box::edt1, *site);
    view_.SetText(Box::mmo1, u"");
    view_.SetText(Box::mmo2, u"");
  });
}

void Form1Presenter::edt1Change() {
  Run([this] { store_.Save(Trim(view_.Text(Box::edt1))); });
}

void Form1Presenter::btn1Click() {
  Run([this] {
    view_.SetText(Box::mmo2, ConvertCookieHeader(view_.Text(Box::mmo1), view_.Text(Box::edt1),
                                                 clock_, codePage_));
  });
}

void Form1Presenter::Button1Click() {
  Run([this] { view_.SetText(Box::mmo2, ConvertCookieList(view_.Text(Box::mmo1), clock_, codePage_)); });
}

// The records shown, through the netscape writer, into the chosen file,
// written whole or not at all. Cookies that cookies.txt cannot carry are left
// out and told in one box.
void Form1Presenter::SaveAsCookiesTxt() {
  Run([this] {
    class Collected : public Problems {
     public:
      void Report(std::u16string_view message) override {
        if (!lines.empty()) lines += u'\n';
        lines += message;
      }
      std::u16string lines;
    } problems;
    const std::optional<std::u16string> text = CookiesTxtOfRecords(view_.Text(Box::mmo2), problems);
    if (!text) throw std::runtime_error("The lower box holds no cookies to save.");
    const std::optional<std::u16string> fileName = view_.AskSaveFileName();
    if (!fileName || fileName->empty()) return;
    std::string bytes;
    JsonUtf8FromUtf16(*text, bytes);
    WriteWholeFile(*fileName, bytes);
    if (!problems.lines.empty()) view_.ShowError(problems.lines);
  });
}
