#pragma once
// data/service.cfg: the network services of the server and where they listen.

#include <cstdint>
#include <string>
#include <vector>

#include "maildata/Cfg.h"

struct ListenAddress {
  std::string ip;  // as written in the file, at most 64 characters
  int32_t port = 0;
};

// What the wizard needs of one service.
struct ServiceInfo {
  std::string ip;  // at most 64 characters
  int32_t port = 0;
  int32_t autorun = 0;
  int32_t timeout = 0;
  int32_t maxconnectnum = 0;
};

// The default port of a service name (compared without regard to case); 0 for other names.
int32_t ServiceDefaultPort(const std::string& serviceName);

class CServiceCfg : public CCfg {
 public:
  explicit CServiceCfg(bool force = false);
  ~CServiceCfg() override;

  bool Load(bool force) override;
  bool Save() override;
  bool WasReloaded() override { return reloaded; }
  CXmlDB* GetDocument() override { return &document; }

  // Every address the service listens on: its "ip" entries in document order, then the
  // main address ("bindip" and "port") when it has both. A service without an element
  // listens on "0.0.0.0" at its default port. False only without a "database" root.
  bool GetListenAddresses(const std::string& serviceName, std::vector<ListenAddress>& list);

  // One record for the service: false without a "database" root or a "service" element; a
  // service without an element gives an all-empty record and true.
  bool GetServiceInfo(const std::string& serviceName, ServiceInfo& info);
};
