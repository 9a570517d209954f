// Stateful stand-in handlers for the certificate manager (module 128) and the external POP3
// accounts (module 112): what a test creates, imports, changes or removes through the program
// stays until the next request reads it. Safe to use from the server's threads.
#pragma once

#include "tests/support/standin/StandIn.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CertStandIn {
 public:
  struct Entry {
    std::string name;
    int type = 0;  // 0 server request, 1 server certificate, 2 e-mail request, 3 e-mail certificate
    int flag = 0;
    std::string expire, subject, issuer;
    std::string cert, request, key;  // the contents the view and export commands send back
  };
  using Fields = std::map<std::string, std::string>;

  void Add(Entry e);
  std::optional<Entry> Find(const std::string& name) const;  // exact name
  std::vector<std::string> Names() const;
  // The SSL option block the server keeps; none sends no "ssloption" at all.
  void SetSslOptions(std::optional<Fields> options);
  std::optional<Fields> SslOptions() const;

  // Answers 128xx; nullopt for any other code.
  std::optional<StandInReply> Handle(const StandInRequest& r);

 private:
  mutable std::mutex m_lock;
  std::vector<Entry> m_entries;  // in the order added: the list keeps it
  std::optional<Fields> m_ssl;
};

class Pop3StandIn {
 public:
  using Fields = std::map<std::string, std::string>;  // element -> value

  // An account; its "pop3id" is given out when absent. The id.
  unsigned Add(Fields account);
  std::map<unsigned, Fields> Accounts() const;
  void Clear();  // no accounts, ids from 1 again
  // Answers 112xx; nullopt for any other code.
  std::optional<StandInReply> Handle(const StandInRequest& r);

 private:
  mutable std::mutex m_lock;
  std::map<unsigned, Fields> m_accounts;
  unsigned m_next = 1;
};
