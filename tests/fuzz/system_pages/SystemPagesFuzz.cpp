// Any reply to the system parameter read (11813): every page of "System Options" reads it in
// the view's order and writes its block in the view's layout; the write's body is always
// well-formed markup (checked with expat, apart from the project's own markup code), and a
// second read of that body writes it again unchanged.
#include <expat.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "admin/system/SystemView.h"
#include "platform/ui/Frame.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/TextConv.h"

namespace {

struct Pages {
  CSystemParaPage1Dlg p1;
  CSystemParaPage2Dlg p2;
  CSystemParaPage3Dlg p3;
  CSystemParaPage4Dlg p4;
  CSystemParaPage5Dlg p5;
  CSystemParaPage6Dlg p6;
  CSystemParaPage7Dlg p7;
  CSystemParaPage8Dlg p8;
  CSystemParaPage9Dlg p9;
  CSystemParaPage10Dlg p10;
  CSystemParaPage11Dlg p11;
  CSystemParaPage12Dlg p12;
  CSettingsPage* At(int n) {
    CSettingsPage* all[] = {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10, &p11, &p12};
    return all[n - 1];
  }
  void Load(const std::string& reply) {
    CXmlDB doc;
    doc.SetDoc(reply);
    for (int n = 1; n <= 12; ++n) At(n)->LoadFromXml(doc);
  }
  // The body of 11814 as the view lays it out; false when a page refused to write.
  bool Body(std::string& out) {
    std::wstring s = L"<protocol>\r\n<advanced>\r\n";
    for (int n : {1, 2, 3, 4, 7, 9, 10})
      if (!At(n)->BuildXml(s)) return false;
    s += L"</advanced>\r\n";
    for (int n : {5, 6, 8, 11, 12})
      if (!At(n)->BuildXml(s)) return false;
    out = WideToUtf8(s + L"</protocol>\r\n");
    return true;
  }
};

bool WellFormed(const std::string& text) {
  XML_Parser p = XML_ParserCreate("UTF-8");
  const bool ok = XML_Parse(p, text.data(), int(text.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(p);
  return ok;
}

// The database page draws a fresh built-in password when a reply has none: cut it out.
std::string WithoutBuiltin(std::string body) {
  const size_t s = body.find("<mysqlin>"), e = body.find("</mysqlin>");
  if (s != std::string::npos && e != std::string::npos && e > s) body.erase(s, e - s);
  return body;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  UiInitialize(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static UiTestScope ui;  // a page's message box answers at once
  const std::string reply(reinterpret_cast<const char*>(data), size);
  auto pages = std::make_unique<Pages>();
  pages->Load(reply);
  std::string body;
  if (!pages->Body(body)) return 0;
  if (!WellFormed(body)) {
    std::fprintf(stderr, "not well-formed:\n%s\n", body.c_str());
    std::abort();
  }
  // what was written reads back to the same write
  auto again = std::make_unique<Pages>();
  again->Load(body);
  std::string second;
  if (!again->Body(second)) std::abort();
  if (WithoutBuiltin(second) != WithoutBuiltin(body)) {
    std::fprintf(stderr, "first write:\n%s\nsecond write:\n%s\n", body.c_str(), second.c_str());
    std::abort();
  }
  ui.ClearBoxes();
  return 0;
}
