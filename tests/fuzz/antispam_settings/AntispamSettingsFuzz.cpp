// Any reply to the anti-spam settings read and the host lists: the readers never crash, a
// failed list read leaves the entries as they were, a list never reserves past the cap, and
// each block's children read and re-escape without fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/antispam/AntispamExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  std::string result;
  (void)CheckRequestReply(bytes, result);

  using F = FilteredHostEntry;
  std::vector<F> filtered(1);
  filtered[0].ip = L"kept";
  ListOutcome rc = ReadHostListReply<F>(
      bytes, "spam", {{"ip", &F::ip}, {"domain", &F::domain}, {"info", &F::info}}, filtered,
      result);
  if (rc != kListRead && (filtered.size() != 1 || filtered[0].ip != L"kept")) std::abort();
  if (filtered.capacity() > kMaxReservedItems && filtered.capacity() > 2 * filtered.size())
    std::abort();
  for (const auto& e : filtered) (void)HostDeleteBody("spam", {{e.ip, e.domain}});

  using G = WaitingHostEntry;
  std::vector<G> waiting;
  (void)ReadHostListReply<G>(
      bytes, "greycache",
      {{"ip", &G::ip}, {"helo", &G::helo}, {"from", &G::from}, {"to", &G::to}}, waiting, result);

  CXmlDB doc;
  doc.SetDoc(bytes);
  for (const char* block : {"option", "greylist", "rblrwl", "online"}) {
    if (!FindAntispamBlock(doc, block, true)) continue;
    while (doc.FindChildElem()) {
      const std::string tag = doc.GetChildTagName(), text = doc.GetChildData();
      (void)AntispamDecimal(text);
      (void)HostTime(text);
      (void)KeptOptionLine(tag, text);
    }
  }
  return 0;
}
