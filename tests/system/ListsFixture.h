#pragma once
// The system fixture with the module-141 and -142 lists on the stand-in, in UTC and the
// year-first date format.
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "admin/shell/Globals.h"
#include "tests/support/settings/SystemStandIn.h"
#include "tests/system/SystemFixture.h"

class ListsFixture : public SystemFixture {
 protected:
  void SetUp() override {
    SystemFixture::SetUp();
    lists = std::make_unique<SystemListsStandIn>(
        [this](const StandInRequest& r) { return handler->Handle(r); });
    server.SetHandler(lists->Handler());
    savedTz_ = std::getenv("TZ") ? std::getenv("TZ") : "";
    hadTz_ = std::getenv("TZ") != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
    savedFormat_ = DateTimeFormat;
    DateTimeFormat = L"%Y/%m/%d %H:%M:%S";
    frame = &OpenFrame();
  }
  void TearDown() override {
    DateTimeFormat = savedFormat_;
    if (hadTz_)
      setenv("TZ", savedTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    SystemFixture::TearDown();
  }
  // The bodies of every request of that code, queued answers included.
  std::vector<std::string> Sent(const std::string& code) const {
    std::vector<std::string> out;
    for (const auto& r : server.Requests())
      if (r.code == code) out.push_back(RequestBody(r.raw));
    return out;
  }
  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // A reply without "protocol": what the views count as no response.
  static StandInReply Unusable() { return StandInReply("<reply>busy</reply>\r\n</protocol>\r\n"); }
  static StandInReply NoResult() { return StandInReply("<protocol>\r\n</protocol>\r\n"); }
  static StandInReply NoReply() {
    StandInReply r;
    r.fault = StandInReply::Fault::CloseBeforeReply;
    return r;
  }

  std::unique_ptr<SystemListsStandIn> lists;
  CChildFrame* frame = nullptr;

 private:
  std::string savedTz_;
  bool hadTz_ = false;
  std::wstring savedFormat_;
};
