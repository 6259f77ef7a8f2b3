// The public suffixes from the list compiled in at build time (see
// compiledlist.cmake), matched as libpsl matches them: the rule of most
// labels wins, an exception rule ("!www.ck") beats every other, a wildcard
// ("*.ck") stands for one label and makes "ck" a suffix too, and a name no
// rule covers is a suffix of one label.
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "publicsuffixes.h"

namespace {

// The code points of UTF-8 text (the list's, which is valid UTF-8).
std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> points;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length && i + k < text.size(); ++k)
      point = point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    points.push_back(point);
    i += length;
  }
  return points;
}

// A label in its ASCII form, "xn--" and the Punycode of RFC 3492, which is
// how hosts carry international names; an ASCII label unchanged.
std::string AsciiLabel(std::string_view label) {
  const std::vector<char32_t> points = CodePoints(label);
  std::string out;
  for (const char32_t c : points)
    if (c < 0x80) out += static_cast<char>(c);
  const size_t basic = out.size();
  if (basic == points.size()) return out;
  constexpr uint32_t kBase = 36, kTMin = 1, kTMax = 26;
  auto digit = [](uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + d - 26); };
  auto adapt = [](uint32_t delta, uint32_t count, bool first) {
    delta = first ? delta / 700 : delta / 2;
    delta += delta / count;
    uint32_t k = 0;
    for (; delta > ((kBase - kTMin) * kTMax) / 2; k += kBase) delta /= kBase - kTMin;
    return k + (kBase - kTMin + 1) * delta / (delta + 38);
  };
  out = "xn--" + out + (basic > 0 ? "-" : "");
  uint32_t n = 0x80, delta = 0, bias = 72;
  for (size_t handled = basic; handled < points.size(); ++delta, ++n) {
    char32_t next = 0x10FFFF;
    for (const char32_t c : points)
      if (c >= n && c < next) next = c;
    delta += (next - n) * static_cast<uint32_t>(handled + 1);
    n = next;
    for (const char32_t c : points) {
      if (c < n) ++delta;
      if (c != n) continue;
      uint32_t q = delta;
      for (uint32_t k = kBase;; k += kBase) {
        const uint32_t t = k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
        if (q < t) break;
        out += digit(t + (q - t) % (kBase - t));
        q = (q - t) / (kBase - t);
      }
      out += digit(q);
      bias = adapt(delta, static_cast<uint32_t>(handled + 1), handled == basic);
      delta = 0;
      ++handled;
    }
  }
  return out;
}

// A rule with every label in its ASCII form.
std::string AsciiRule(std::string_view rule) {
  std::string ascii;
  for (size_t start = 0;;) {
    const size_t dot = rule.find('.', start);
    ascii += AsciiLabel(rule.substr(start, dot - start));
    if (dot == std::string_view::npos) return ascii;
    ascii += '.';
    start = dot + 1;
  }
}

// The rules, one a line, as the list writes them (comments left out).
constexpr std::string_view kRules =
#include "public_suffix_rules.inc"
    ;

// Every rule is held as the list writes it and, when it holds international
// labels, in ASCII form too, as libpsl holds them.
struct Rules {
  std::deque<std::string> asciiForms;  // the storage of the ASCII forms
  std::unordered_set<std::string_view> plain;      // "co.uk"
  std::unordered_set<std::string_view> wildcard;   // "ck" for "*.ck"
  std::unordered_set<std::string_view> exception;  // "www.ck" for "!www.ck"

  Rules() {
    for (std::string_view rest = kRules; !rest.empty();) {
      const size_t end = rest.find('\n');
      const std::string_view rule = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      Add(rule);
      if (const std::string ascii = AsciiRule(rule); ascii != rule) Add(asciiForms.emplace_back(ascii));
    }
  }

  void Add(std::string_view rule) {
    if (rule.starts_with("*.")) {
      wildcard.insert(rule.substr(2));
      plain.insert(rule.substr(2));
    }
    else if (rule.starts_with('!'))
      exception.insert(rule.substr(1));
    else if (!rule.empty())
      plain.insert(rule);
  }
};

// The length of the public suffix at the end of `domain`: the candidates
// are its last one, two, three... labels.
size_t SuffixLength(std::string_view domain) {
  static const Rules rules;
  size_t longest = 0;
  std::string_view shorter;  // the previous candidate, one label less
  for (size_t start = domain.size(); start > 0;) {
    // The character before `start` is a dot or the domain's last one.
    const size_t dot = start >= 2 ? domain.rfind('.', start - 2) : std::string_view::npos;
    start = dot == std::string_view::npos ? 0 : dot + 1;
    const std::string_view candidate = domain.substr(start);
    if (rules.exception.contains(candidate)) return shorter.size();
    if (rules.plain.contains(candidate) || (!shorter.empty() && rules.wildcard.contains(shorter)))
      longest = candidate.size();
    shorter = candidate;
  }
  if (longest > 0) return longest;
  const size_t lastDot = domain.rfind('.');
  return lastDot == std::string_view::npos ? domain.size() : domain.size() - lastDot - 1;
}

}  // namespace

bool IsPublicSuffix(std::string_view domain) {
  return !domain.empty() && SuffixLength(domain) == domain.size();
}

std::string RegistrableDomain(std::string_view host) {
  const size_t suffix = SuffixLength(host);
  if (suffix >= host.size()) return "";
  const size_t dot = host.rfind('.', host.size() - suffix - 2);
  return std::string(dot == std::string_view::npos ? host : host.substr(dot + 1));
}
