// Builds one cookie record with all eleven members, then for each cookie
// gives the members that vary the cookie's values and writes the record after
// the ones before it, as the text of one array. The member order of a written
// record follows from the member table's hash order, not from the order of
// the puts.
#include "converter/cookierecord.h"

#include "converter/expiry.h"

namespace {

// A record with the members every record holds alike, and null where the
// members that vary go.
IJsonObject RecordFrame() {
  IJsonObject record(new TJsonObject(stObject));
  const IJsonObject no(new TJsonObject(false));
  for (const char16_t* flag : {u"hostOnly", u"httpOnly", u"secure", u"session"})
    record->PutO(flag, no);
  record->PutO(u"sameSite", TextValue(u"no_restriction"));
  record->PutO(u"source_scheme", IJsonObject(new TJsonObject(int64_t{2})));
  const IJsonObject unset(new TJsonObject(stNull));
  for (const char16_t* varying : {u"domain", u"path", u"name", u"value", u"expirationDate"})
    record->PutO(varying, unset);
  return record;
}

TJsonAvlEntry* Member(const IJsonObject& record, std::u16string_view name) {
  return record->AsObject()->FindEntry(name, {stEQual});
}

}  // namespace

CookieRecords::CookieRecords(const Clock& clock)
    : clock_(clock),
      record_(RecordFrame()),
      domain_(Member(record_, u"domain")),
      path_(Member(record_, u"path")),
      name_(Member(record_, u"name")),
      value_(Member(record_, u"value")),
      expirationDate_(Member(record_, u"expirationDate")) {}

void CookieRecords::Append(const CookieFields& cookie) {
  expirationDate_->SetValue(IJsonObject(new TJsonObject(ExpiryFor(clock_.Now()))));
  domain_->SetValue(cookie.domain);
  path_->SetValue(cookie.path);
  name_->SetValue(cookie.name);
  value_->SetValue(cookie.value);
  const int32_t length = text_.Position();
  try {
    if (text_.Append(length == 0 ? u"[" : u",", 1) < 0 ||
        record_->WriteTo(text_, /*indent=*/false, /*escape=*/true, 0, /*notShanyin=*/false) < 0)
      TruncateTo(length);
  } catch (...) {
    TruncateTo(length);
    throw;
  }
}

void CookieRecords::TruncateTo(int32_t length) {
  text_.FBPos = length;
  text_.FBuf[length] = u'\0';
}

TJsonString CookieRecords::Text() const {
  if (text_.Position() == 0) return u"[]";
  TJsonString text;
  text.reserve(static_cast<size_t>(text_.Position()) + 1);
  text.append(text_.Data(), static_cast<size_t>(text_.Position()));
  text += u']';
  return text;
}
