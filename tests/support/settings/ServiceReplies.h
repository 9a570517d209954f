#pragma once
// 10213 replies: every service of the server with its record, and the server's own
// addresses, as a server that runs all of them would send them.
#include <string>
#include <utility>
#include <vector>

#include "tests/support/standin/StandIn.h"

namespace service_replies {

inline const std::vector<std::pair<std::string, int>>& Keys() {
  static const std::vector<std::pair<std::string, int>> k = {
      {"admin", 6000}, {"smtp", 25},      {"smtpmsa", 587}, {"smtpssl", 465}, {"pop3", 110},
      {"pop3ssl", 995}, {"imap4", 143},   {"imap4ssl", 993}, {"http", 6080},  {"httpssl", 6443},
      {"ftp", 6021},    {"ftpssl", 6990}, {"ldap", 389},     {"msms", 6060}};
  return k;
}

inline const char* kServerAddresses = "10.1.1.1;192.168.1.2;127.0.0.1;fe80::1;::1;9.9.9.9";

// One service's element: bound to every local address on its port and to 10.1.1.1 on the
// next one, running, with an access list and connection limits.
inline std::string Record(const std::string& key, int port) {
  return "<" + key + "><bindip>0.0.0.0</bindip><port>" + std::to_string(port) +
         "</port><ip>10.1.1.1|" + std::to_string(port + 1) +
         "</ip><control>1</control><autorun>1</autorun><accessip>10.9.0.0/16;10.8.0.1</"
         "accessip><status>1</status><maxconnectnum>200</maxconnectnum><timeout>120</"
         "timeout><maxconnectsperip>5</maxconnectsperip><ipconnectspermin>30</"
         "ipconnectspermin><unlimitedip>127.0.0.1</unlimitedip></" +
         key + ">";
}

// The whole reply; records replaces the service elements when given.
inline std::string Reply(const std::string& records = {},
                         const std::string& addresses = kServerAddresses) {
  std::string body = "<iplist>" + addresses + "</iplist>\r\n<service>";
  if (records.empty())
    for (const auto& [k, p] : Keys()) body += Record(k, p);
  else
    body += records;
  return StandInSuccessReply(body + "</service>\r\n");
}

}  // namespace service_replies
