// Builds the cookie records: a new object per record with its members put by
// plain name. The member order of the written text follows from the member
// table's hash order, not from the order of the puts.
#include "cookierecord.h"

#include "expiry.h"

CookieRecords::CookieRecords(const Clock& clock)
    : clock_(clock),
      results_(JsonArrayOf()),
      false_(new TJsonObject(false)),
      sameSite_(TextValue(u"no_restriction")),
      sourceScheme_(new TJsonObject(int64_t{2})) {}

void CookieRecords::Append(const CookieFields& cookie) {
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
  results_->AsArray()->Add(std::move(record));
}

TJsonString CookieRecords::Text() const {
  return results_->AsJSon(/*indent=*/false, /*escape=*/true, /*notShanyin=*/false);
}
