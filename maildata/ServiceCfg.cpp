/*
 * Reads the listening addresses and settings of named services out of the service configuration
 * document. The constructor sets the path and loads through the shared cache; the two getters then
 * move the document's own position to the service element and walk its children. Because that
 * position is shared state, two getters must not run at the same time on one object.
 */
#include "maildata/ServiceCfg.h"

#include <strings.h>

namespace {

struct DefaultPort {
  const char* name;
  int32_t port;
};

// Used where the configuration gives no port. Names are compared without regard to case, and a
// name not listed gives 0.
constexpr DefaultPort kDefaultPorts[] = {
    {"admin", 6000},  {"smtp", 25},     {"smtpmsa", 587},  {"smtpssl", 465}, {"pop3", 110},
    {"pop3ssl", 995}, {"imap4", 143},   {"imap4ssl", 993}, {"http", 6080},   {"httpssl", 6443},
    {"ftp", 6021},    {"ftpssl", 6990}, {"ldap", 389},     {"msms", 6060},
};

// Positions the document on the service's element; 0 found, 1 no such service,
// -1 no "database", -2 no "service".
int FindService(CXmlDB& doc, const std::string& name) {
  // Starts from the top, so the result does not depend on where an earlier getter left the
  // position.
  doc.ResetPos();
  if (!doc.FindElem("database")) return -1;
  doc.IntoElem();
  if (!doc.FindElem("service")) return -2;
  doc.IntoElem();
  doc.ResetMainPos();
  if (name.empty() || !doc.FindElem(name.c_str())) return 1;
  return 0;
}

// "address|port" split at the first bar.
bool SplitAddress(const std::string& text, std::string& ip, int32_t& port) {
  size_t bar = text.find('|');
  if (bar == std::string::npos) return false;
  ip = CfgCut(text.substr(0, bar), 64);
  port = CfgInt32(text.substr(bar + 1));
  return true;
}

}  // namespace

int32_t ServiceDefaultPort(const std::string& serviceName) {
  for (const DefaultPort& d : kDefaultPorts)
    if (strcasecmp(serviceName.c_str(), d.name) == 0) return d.port;
  return 0;
}

CServiceCfg::CServiceCfg(bool force) {
  // The path must be set before Load, which reads it.
  path = DataFilePath("service.cfg");
  Load(force);
}

CServiceCfg::~CServiceCfg() = default;

bool CServiceCfg::Load(bool force) {
  return LoadConfigFile(ServiceCfgCache(), path, document, reloaded, force, &loadProblem);
}

bool CServiceCfg::Save() { return SaveConfigFile(ServiceCfgCache(), path, document, &saveProblem); }

bool CServiceCfg::GetListenAddresses(const std::string& serviceName,
                                     std::vector<ListenAddress>& list) {
  list.clear();
  CXmlDB& doc = document;
  int found = FindService(doc, serviceName);
  if (found == -1) return false;
  // A document without a "service" element is a success with no addresses; GetServiceInfo returns
  // false for it.
  if (found == -2) return true;
  if (found == 1) {
    list.push_back(ListenAddress{"0.0.0.0", ServiceDefaultPort(serviceName)});
    return true;
  }
  ListenAddress main;
  doc.ResetChildPos();
  while (doc.FindChildElem()) {
    std::string tag = doc.GetChildTagName();
    if (CfgSameName(tag, "bindip")) {
      std::string ip = doc.GetChildData();
      main.ip = ip.empty() ? std::string("0.0.0.0") : CfgCut(ip, 64);
    } else if (CfgSameName(tag, "port")) {
      main.port = CfgInt32(doc.GetChildData());
    } else if (CfgSameName(tag, "ip")) {
      std::string text = doc.GetChildData();
      ListenAddress extra;
      if (!SplitAddress(text, extra.ip, extra.port)) {
        extra.ip = CfgCut(text, 64);
        extra.port = ServiceDefaultPort(serviceName);
      }
      list.push_back(std::move(extra));
    }
  }
  // "bindip" and "port" form one address, complete only after all children were read, so it comes
  // after the "ip" entries.
  if (!main.ip.empty() && main.port != 0) list.push_back(std::move(main));
  return true;
}

bool CServiceCfg::GetServiceInfo(const std::string& serviceName, ServiceInfo& info) {
  info = ServiceInfo{};
  CXmlDB& doc = document;
  int found = FindService(doc, serviceName);
  if (found < 0) return false;
  // An unlisted service succeeds with the default values.
  if (found == 1) return true;
  doc.ResetChildPos();
  while (doc.FindChildElem()) {
    std::string tag = doc.GetChildTagName();
    if (CfgSameName(tag, "bindip")) {
      std::string ip = doc.GetChildData();
      info.ip = ip.empty() ? std::string("0.0.0.0") : CfgCut(ip, 64);
    } else if (CfgSameName(tag, "port")) {
      info.port = CfgInt32(doc.GetChildData());
    } else if (CfgSameName(tag, "ip")) {
      // An "ip" entry counts only while neither address nor port is set, so the first usable one
      // wins; a later "bindip" or "port" still overwrites it.
      if (!info.ip.empty() || info.port != 0) continue;
      std::string text = doc.GetChildData();
      // Without a bar the port stays 0, and no default is filled in here.
      if (!SplitAddress(text, info.ip, info.port)) info.ip = CfgCut(text, 64);
    } else if (CfgSameName(tag, "autorun")) {
      info.autorun = CfgInt32(doc.GetChildData());
    } else if (CfgSameName(tag, "timeout")) {
      info.timeout = CfgInt32(doc.GetChildData());
    } else if (CfgSameName(tag, "maxconnectnum")) {
      info.maxconnectnum = CfgInt32(doc.GetChildData());
    }
  }
  return true;
}
