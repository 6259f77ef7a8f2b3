// The public suffixes from libpsl: the newest of its built-in list and the
// one the publicsuffix package installs.
#include <libpsl.h>

#include <memory>

#include "publicsuffixes.h"

namespace {

const psl_ctx_t* List() {
  static const std::unique_ptr<psl_ctx_t, void (*)(psl_ctx_t*)> list(psl_latest(nullptr), psl_free);
  return list ? list.get() : psl_builtin();
}

}  // namespace

bool IsPublicSuffix(std::string_view domain) {
  return psl_is_public_suffix(List(), std::string(domain).c_str()) != 0;
}

std::string RegistrableDomain(std::string_view host) {
  // The answer points into the text asked about.
  const std::string text(host);
  const char* domain = psl_registrable_domain(List(), text.c_str());
  return domain ? domain : "";
}
