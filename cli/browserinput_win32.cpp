// Windows: the browsers' libraries are Linux-only here, so the Windows build
// says plainly that it does not read profiles.
#include "cli/browserinput.h"

#include "browsers/browsererror.h"

namespace {

constexpr const char* kNotHere =
    "reading a browser's profile is not in the Windows build of quorlin-convert yet; "
    "export the cookies from the browser and convert the file";

}  // namespace

std::unique_ptr<BrowserInput> OpenBrowserInput(const BrowserSource&, bool, Problems&) {
  throw BrowserError(kNotHere);
}

std::string BrowserProfiles() { throw BrowserError(kNotHere); }
