#include "admin/shell/ServiceConfig.h"

#include <utility>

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
