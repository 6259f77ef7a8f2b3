// The records writer: the window's output, a JSON array of cookie records with
// eleven members each. Only a cookie's domain, path, name and value reach its
// record; the flags, sameSite and source_scheme are fixed, and the expiry is
// twelve months from the moment the record is written. As a record is never
// host-only, a host-only cookie's domain gets its leading ".".
#pragma once

#include <quorlin/jsonobject.h>

#include "clock.h"
#include "formats/jsonarrayout.h"

class RecordsWriter : public CookieWriter {
 public:
  RecordsWriter(TextSink& sink, const Clock& clock);

  // The expiry is read from the clock for each record, so records written
  // across a change of the second differ by one.
  void Write(const Cookie& cookie) override;
  void Finish() override { array_.Close(); }

 private:
  const Clock& clock_;
  // One record serves every cookie: the members that vary take each cookie's
  // values before it is written. The member order of the text follows from
  // the member table's hash order, not from the order of the puts.
  const IJsonObject record_;
  JsonArrayOut array_;
};
