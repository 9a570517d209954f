// The five webmail pages read any reply: no page fails to give its block, every block reads
// back into fresh pages as the same block, the weak words are trimmed and non-empty, and the
// bulletin-board folders decode from modified UTF-7 to what the page shows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "admin/transfer/WebmailView.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"

namespace {
struct Pages {
  CWebmailParaPage1 p1;
  CWebmailParaPage2 p2;
  CWebmailParaPage3 p3;
  CWebmailParaPage4 p4;
  CWebmailParaPage5 p5;
  void Load(CXmlDB& doc) {
    p1.LoadFromXml(doc);
    p2.LoadFromXml(doc);
    p3.LoadFromXml(doc);
    p4.LoadFromXml(doc);
    p5.LoadFromXml(doc);
  }
  // The write's body: the webmail block, then the word block.
  std::wstring Body() {
    std::wstring out = L"<webmail>\r\n";
    CSettingsPage* inner[] = {&p1, &p2, &p3, &p5};
    for (CSettingsPage* p : inner)
      if (!p->BuildXml(out)) std::abort();
    out += L"</webmail>\r\n";
    if (!p4.BuildXml(out)) std::abort();
    return out;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    RegisterWebmailForms();
    return true;
  }();
  (void)registered;
  if (size > 1 << 16) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);

  Pages a;
  CXmlDB doc;
  doc.SetDoc(input);
  a.Load(doc);
  // folder names are ASCII in modified UTF-7; they show as their decoding
  for (const auto& f : a.p2.Folders()) {
    bool ascii = true;
    for (wchar_t c : f.name) ascii = ascii && c > 0 && c < 0x80;
    if (ascii && f.display != ImapUtf7ToWide(WideToUtf8(f.name))) std::abort();
  }
  for (const auto& w : a.p4.Words().Model().Items())
    if (w.empty() || w.front() == L' ' || w.back() == L' ' || w.back() == L'\r') std::abort();
  const std::wstring body = a.Body();

  // what was written reads back as the same write
  Pages b;
  CXmlDB again;
  again.SetDoc("<protocol>\r\n" + WideToUtf8(body) + "</protocol>\r\n");
  b.Load(again);
  if (b.Body() != body) std::abort();
  return 0;
}
