/*
 * Passes the editing of a service's settings to one registered function, and cuts that function's
 * input out of a server reply.
 */
#include "admin/shell/ServiceConfig.h"

#include <utility>

#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"

namespace {
ServiceConfigEditor& Editor() {
  static ServiceConfigEditor e;
  return e;
}
}  // namespace

void SetServiceConfigEditor(ServiceConfigEditor editor) { Editor() = std::move(editor); }

bool EditServiceConfig(const std::wstring& key, const std::string& record,
                       const std::string& serverAddresses, std::wstring& block) {
  block.clear();
  if (!Editor()) return false;
  return Editor()(key, record, serverAddresses, block);
}

void ReadServiceRecord(const std::string& reply, const std::wstring& key, std::string& record,
                       std::string& serverAddresses) {
  record.clear();
  serverAddresses.clear();
  CXmlDB doc;
  doc.SetDoc(std::string_view(reply));
  // Both results are empty by now, and stay so for a reply without this element.
  if (!doc.FindElem("protocol")) return;
  if (doc.FindChildElem("iplist")) serverAddresses = doc.GetChildData();
  // The child search goes on from the last match, so without this a "service" standing before
  // "iplist" would be missed.
  doc.ResetChildPos();
  if (doc.FindChildElem("service")) {
    doc.IntoElem();
    if (doc.FindChildElem(WideToUtf8(key).c_str())) record = doc.GetChildSubDoc();
  }
}
