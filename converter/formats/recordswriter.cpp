// The records writer: one record object with all eleven members, its varying
// members put anew for each cookie, written after the records before it.
#include "formats/recordswriter.h"

#include "text/expiry.h"

namespace {

// A record with the members every record holds alike.
IJsonObject RecordFrame() {
  IJsonObject record(new TJsonObject(stObject));
  TJsonTableString& members = *record->AsObject();
  for (const char16_t* flag : {u"hostOnly", u"httpOnly", u"secure", u"session"})
    members.PutB(flag, false);
  members.PutS(u"sameSite", u"no_restriction");
  members.PutI(u"source_scheme", 2);
  return record;
}

}  // namespace

RecordsWriter::RecordsWriter(TextSink& sink, const Clock& clock)
    : clock_(clock), record_(RecordFrame()), array_(sink) {}

void RecordsWriter::Write(const Cookie& cookie) {
  TJsonTableString& members = *record_->AsObject();
  members.PutS(u"domain", cookie.hostOnly && !cookie.domain.empty() ? u"." + cookie.domain
                                                                    : cookie.domain);
  members.PutS(u"path", cookie.path);
  members.PutS(u"name", cookie.name);
  members.PutS(u"value", cookie.value);
  members.PutI(u"expirationDate", ExpiryFor(clock_.Now()));
  array_.Add(*record_);
}
