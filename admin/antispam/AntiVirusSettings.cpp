#include "admin/antispam/AntiVirusSettings.h"

#include <ctime>

#include "admin/connection/Command.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

std::wstring Line(const wchar_t* name, const std::wstring& value) {
  return std::wstring(L"<") + name + L">" + value + L"</" + name + L">\r\n";
}
std::wstring Switch(std::uint32_t v) { return v ? L"1" : L"0"; }
// Decimal as the server's values are read: leading blanks and a sign, up to the first
// character that is no digit, no digits 0.
std::uint32_t Decimal(const std::string& text) { return std::uint32_t(ParseInt64(text)); }

// Steps into "protocol" and finds a child of it; the found element is current, its children
// reachable with FindChildElem.
bool FindInProtocol(CXmlDB& doc, const char* name) {
  doc.ResetPos();
  if (!doc.FindElem("protocol")) return false;
  doc.IntoElem();
  doc.ResetMainPos();
  return doc.FindElem(name);
}

// Each child of the current element: its name and UTF-8 text, in document order.
template <class F>
void EachChild(CXmlDB& doc, F f) {
  doc.ResetChildPos();
  while (doc.FindChildElem()) f(doc.GetChildTagName(), doc.GetChildData());
}

}  // namespace

bool FormatLastUpdateTime(const std::string& text, const std::wstring& format,
                          std::wstring& out) {
  const std::int64_t seconds = ParseInt64(text);
  if (seconds < 0) return false;
  const std::time_t t = std::time_t(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return false;
  wchar_t buf[128];
  const std::wstring f = format.empty() ? L"%Y/%m/%d %H:%M:%S" : format;
  size_t n = std::wcsftime(buf, 128, f.c_str(), &tm);
  if (n == 0) return false;
  out.assign(buf, n);
  return true;
}

void ReadVirusNotify(CXmlDB& doc, VirusNotifyModel& m) {
  if (!FindInProtocol(doc, "antivirussetup")) return;
  EachChild(doc, [&m](const std::string& tag, const std::string& text) {
    std::uint32_t* target = tag == "notifypostmaster"     ? &m.notifyPostmaster
                            : tag == "notifysender"       ? &m.notifySender
                            : tag == "notifyreceiver"     ? &m.notifyReceiver
                            : tag == "antivirusnotify"    ? &m.antivirusNotify
                            : tag == "filterattachnotify" ? &m.filterAttachNotify
                                                          : nullptr;
    if (target) *target = ParseInt64(text) == 1 ? 1 : 0;
  });
}

void ReadVirusScan(CXmlDB& doc, VirusScanModel& m, const std::wstring& timeFormat) {
  if (FindInProtocol(doc, "clamavinfo"))
    EachChild(doc, [&m](const std::string& tag, const std::string& text) {
      if (tag == "engineversion")
        m.engineVersion = Utf8ToWide(text);
      else if (tag == "databaseversion")
        m.databaseVersion = Utf8ToWide(text);
      else if (tag == "databasetime")
        m.databaseTime = Utf8ToWide(text);
    });
  if (!FindInProtocol(doc, "antivirussetup")) return;
  bool sawUseType = false, sawIntegrated = false;
  EachChild(doc, [&](const std::string& tag, const std::string& text) {
    if (tag == "active") {
      m.active = Decimal(text);
    } else if (tag == "extractattach") {
      m.extractAttach = Decimal(text);
    } else if (tag == "integrated") {
      m.integrated = Decimal(text);
      sawIntegrated = true;
    } else if (tag == "checkupdate") {
      m.checkUpdate = Decimal(text);
    } else if (tag == "usetype") {
      m.useType = Decimal(text);
      sawUseType = true;
    } else if (tag == "scanmaxsize") {
      m.scanMaxSize = Utf8ToWide(text);
    } else if (tag == "waittimeout") {
      m.waitTimeout = Utf8ToWide(text);
    } else if (tag == "updateinterval") {
      m.updateInterval = Utf8ToWide(text);
    } else if (tag == "found") {
      m.found = Utf8ToWide(text);
    } else if (tag == "notfound") {
      m.notFound = Utf8ToWide(text);
    } else if (tag == "lastupdatetime" && !text.empty()) {
      std::wstring shown;
      // a count the local-time conversion refuses shows nothing
      m.lastUpdateTime = FormatLastUpdateTime(text, timeFormat, shown) ? shown : std::wstring();
    }
  });
  // an older server names the method but not the engine: it scans externally
  if (m.active && sawUseType && !sawIntegrated) m.integrated = 0;
}

void ReadAttachFilter(CXmlDB& doc, AttachFilterModel& m, std::vector<AttachFilterItem>& items) {
  m.attachFilter = 0;
  m.extractAttach = 0;
  m.maxAttachNum = L"0";
  m.filterMaxSize = kDefaultMaxSizeMB;
  if (FindInProtocol(doc, "antivirussetup"))
    EachChild(doc, [&m](const std::string& tag, const std::string& text) {
      if (tag == "attachfilter")
        m.attachFilter = Decimal(text) != 0;
      else if (tag == "filterextractattach")
        m.extractAttach = Decimal(text) != 0;
      else if (tag == "filterexclude")
        m.exclude = Decimal(text) != 0;
      else if (tag == "maxattachnum")
        m.maxAttachNum = Utf8ToWide(text);
      else if (tag == "filtermaxsize")
        m.filterMaxSize = Utf8ToWide(text);
      else if (tag == "filteractionusers")
        m.actionUsers = Utf8ToWide(text);
    });
  items.clear();
  if (!FindInProtocol(doc, "attachfilefilter")) return;
  doc.IntoElem();
  doc.ResetMainPos();
  while (doc.FindElem("item")) {
    AttachFilterItem item;
    EachChild(doc, [&item](const std::string& tag, const std::string& text) {
      if (tag == "enable")
        item.enable = Decimal(text);
      else if (tag == "filtertype")
        item.filterType = Decimal(text);
      else if (tag == "pattern")
        item.pattern = Utf8ToWide(text);  // kept whole: a later write sends it unchanged
      else if (tag == "description")
        item.description = Utf8ToWide(text);
    });
    items.push_back(std::move(item));
  }
  doc.OutOfElem();
}

std::wstring VirusNotifyBlock(const VirusNotifyModel& m) {
  return Line(L"antivirusnotify", Switch(m.antivirusNotify)) +
         Line(L"filterattachnotify", Switch(m.filterAttachNotify)) +
         Line(L"notifypostmaster", Switch(m.notifyPostmaster)) +
         Line(L"notifysender", Switch(m.notifySender)) +
         Line(L"notifyreceiver", Switch(m.notifyReceiver));
}

std::wstring VirusScanBlock(const VirusScanModel& m) {
  return Line(L"active", Switch(m.active)) + Line(L"extractattach", Switch(m.extractAttach)) +
         Line(L"scanmaxsize", XmlEscape(m.scanMaxSize)) +
         Line(L"waittimeout", XmlEscape(m.waitTimeout)) +
         Line(L"integrated", Switch(m.integrated)) +
         Line(L"checkupdate", Switch(m.checkUpdate)) +
         Line(L"updateinterval", m.updateInterval.empty() ? L"6" : XmlEscape(m.updateInterval)) +
         Line(L"usetype", Switch(m.useType)) + Line(L"found", XmlEscape(m.found)) +
         Line(L"notfound", XmlEscape(m.notFound));
}

std::wstring AttachFilterBlock(const AttachFilterModel& m) {
  return Line(L"attachfilter", Switch(m.attachFilter)) +
         Line(L"filterextractattach", Switch(m.extractAttach)) +
         Line(L"maxattachnum", XmlEscape(m.maxAttachNum)) +
         Line(L"filtermaxsize", XmlEscape(m.filterMaxSize)) +
         Line(L"filterexclude", Switch(m.exclude)) +
         Line(L"filteractionusers", XmlEscape(m.actionUsers));
}

std::wstring AttachFilterList(const std::vector<AttachFilterItem>& items) {
  std::wstring s = L"<attachfilefilter>\r\n";
  for (const auto& it : items)
    s += L"<item>\r\n" + Line(L"enable", Switch(it.enable)) +
         Line(L"pattern", XmlEscape(it.pattern)) + Line(L"filtertype", Switch(it.filterType)) +
         Line(L"description", XmlEscape(it.description)) + L"</item>\r\n";
  return s + L"</attachfilefilter>\r\n";
}
