// Any reply read by the three pages: nothing crashes, the switches written are "1" or "0",
// and the write built from what was read reads back to the same patterns and values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/antispam/AntiVirusSettings.h"
#include "shared/codec/TextConv.h"

namespace {
bool SameItems(const std::vector<AttachFilterItem>& a, const std::vector<AttachFilterItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i].enable != 0) != (b[i].enable != 0) || (a[i].filterType != 0) != (b[i].filterType != 0))
      return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string reply(reinterpret_cast<const char*>(data), size);
  CXmlDB doc;
  doc.SetDoc(reply);
  VirusScanModel scan;
  VirusNotifyModel notify;
  AttachFilterModel attach;
  std::vector<AttachFilterItem> items;
  ReadVirusScan(doc, scan, L"%Y/%m/%d %H:%M:%S");
  ReadAttachFilter(doc, attach, items);
  ReadVirusNotify(doc, notify);
  for (std::uint32_t v : {notify.antivirusNotify, notify.filterAttachNotify, notify.notifySender,
                          notify.notifyPostmaster, notify.notifyReceiver})
    if (v > 1) std::abort();

  // the write, read back as the next reply would carry it
  const std::wstring write = AttachFilterList(items) + L"<antivirussetup>\r\n" +
                             VirusScanBlock(scan) + AttachFilterBlock(attach) +
                             VirusNotifyBlock(notify) + L"</antivirussetup>\r\n";
  CXmlDB back;
  back.SetDoc("<protocol>\r\n" + WideToUtf8(write) + "</protocol>\r\n");
  VirusScanModel scan2;
  VirusNotifyModel notify2;
  AttachFilterModel attach2;
  std::vector<AttachFilterItem> items2;
  ReadVirusScan(back, scan2, L"%Y/%m/%d %H:%M:%S");
  ReadAttachFilter(back, attach2, items2);
  ReadVirusNotify(back, notify2);
  // texts the markup keeps as they are (no line ends or other controls) must come back
  auto plain = [](const std::wstring& s) {
    for (wchar_t c : s)
      if (c < 0x20) return false;
    return true;
  };
  if (!SameItems(items, items2)) std::abort();
  for (size_t i = 0; i < items.size(); ++i)
    if (plain(items[i].pattern) && items[i].pattern != items2[i].pattern) std::abort();
  if (plain(scan.found) && scan.found != scan2.found) std::abort();
  if (plain(attach.actionUsers) && attach.actionUsers != attach2.actionUsers) std::abort();
  if (notify.notifyPostmaster != notify2.notifyPostmaster) std::abort();
  if ((scan.active != 0) != (scan2.active != 0)) std::abort();
  return 0;
}
