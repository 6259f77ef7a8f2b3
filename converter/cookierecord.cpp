// Builds the cookie records, each a new object with its members put by plain
// name, and writes them one after another as the text of one array. The
// member order of a written record follows from the member table's hash
// order, not from the order of the puts.
#include "cookierecord.h"

#include "expiry.h"

CookieRecords::CookieRecords(const Clock& clock)
    : clock_(clock),
      false_(new TJsonObject(false)),
      sameSite_(TextValue(u"no_restriction")),
      sourceScheme_(new TJsonObject(int64_t{2})) {}

IJsonObject CookieRecords::NewRecord(const CookieFields& cookie) const {
  IJsonObject record(new TJsonObject(stObject));
  record->PutO(u"hostOnly", false_);
  record->PutO(u"httpOnly", false_);
  record->PutO(u"secure", false_);
  record->PutO(u"session", false_);
  record->PutO(u"domain", cookie.domain);
  record->PutO(u"path", cookie.path);
  record->PutO(u"name", cookie.name);
  record->PutO(u"value", cookie.value);
  record->PutO(u"sameSite", sameSite_);
  record->PutO(u"source_scheme", sourceScheme_);
  record->PutI(u"expirationDate", ExpiryFor(clock_.Now()));
  return record;
}

void CookieRecords::Append(const CookieFields& cookie) {
  const IJsonObject record = NewRecord(cookie);
  const int32_t length = text_.Position();
  try {
    if (text_.Append(length == 0 ? u"[" : u",", 1) < 0 ||
        record->WriteTo(text_, /*indent=*/false, /*escape=*/true, 0, /*notShanyin=*/false) < 0)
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
