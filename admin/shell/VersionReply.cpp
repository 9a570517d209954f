/*
 * Compares dotted version numbers and picks the latest version, the version to show and a
 * description out of a reply by plain tag search.
 */
#include "admin/shell/VersionReply.h"

#include <cctype>

#include "shared/codec/TextConv.h"

int CompareVersions(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  // Runs until both texts are used up; the shorter one yields 0. "1.10" against "1.9" gives 1, as
  // 10 exceeds 9, and "2" against "2.0" gives 0.
  while (i < a.size() || j < b.size()) {
    unsigned long long x = 0, y = 0;
    while (i < a.size() && a[i] != '.')
      x = x * 10 + unsigned(isdigit((unsigned char)a[i]) ? a[i] - '0' : 0), ++i;
    while (j < b.size() && b[j] != '.')
      y = y * 10 + unsigned(isdigit((unsigned char)b[j]) ? b[j] - '0' : 0), ++j;
    if (x != y) return x < y ? -1 : 1;
    if (i < a.size()) ++i;
    if (j < b.size()) ++j;
  }
  return 0;
}

namespace {

// Takes the text up to the first close after open. On failure out keeps its earlier value.
bool Between(const std::string& body, const std::string& open, const std::string& close,
             std::string& out, size_t from = 0) {
  size_t s = body.find(open, from);
  if (s == std::string::npos) return false;
  s += open.size();
  size_t e = body.find(close, s);
  if (e == std::string::npos) return false;
  out = body.substr(s, e - s);
  return true;
}

}  // namespace

VersionReply ParseVersionReply(const std::string& body, const std::wstring& language) {
  VersionReply r;
  if (body.size() <= 12 || !Between(body, "<lastversion>", "</lastversion>", r.latest)) return r;
  r.hasLatest = true;
  // An empty element falls back just as a missing one does.
  if (!Between(body, "<showversion>", "</showversion>", r.shown) || r.shown.empty())
    r.shown = r.latest;
  std::string lang = WideToAnsi(language);
  if (!Between(body, "<desc_" + lang + ">", "</desc_" + lang + ">", r.description))
    r.description.clear();
  if (r.description.size() > 1024) r.description.resize(1024);
  return r;
}
