#pragma once
// The security fixture with the certificate (module 128) and POP3 account (module 112)
// handlers in front of the other security commands.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "admin/security/CertView.h"
#include "admin/security/Pop3View.h"
#include "shared/codec/TextConv.h"
#include "tests/security/SecurityFixture.h"
#include "tests/support/security/CertPop3StandIn.h"

class CertPop3Fixture : public SecurityFixture {
 protected:
  void SetUp() override {
    SecurityFixture::SetUp();
    server.SetHandler([this](const StandInRequest& r) -> StandInReply {
      if (auto reply = certs.Handle(r)) return *reply;
      if (auto reply = pop3.Handle(r)) return *reply;
      return stand.Handle(r);
    });
    CPop3View::SortState() = {};
  }
  // The elements of the last request with that code.
  std::vector<std::pair<std::string, std::string>> Last(const std::string& code) {
    auto r = Requests(code);
    return r.empty() ? std::vector<std::pair<std::string, std::string>>{} : r.back().elements;
  }
  // The body of the last request with that code: what follows the command line.
  std::string LastBody(const std::string& code) {
    auto r = Requests(code);
    if (r.empty()) return "<none>";
    std::string plain = r.back().raw;
    const size_t end = plain.find("</command>\r\n");
    if (end == std::string::npos) return plain;
    plain = plain.substr(end + 12);
    const size_t close = plain.rfind("</protocol>");
    return close == std::string::npos ? plain : plain.substr(0, close);
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static unsigned Mode(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  CertStandIn certs;
  Pop3StandIn pop3;
};
