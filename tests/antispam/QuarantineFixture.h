#pragma once
// A connection window on a stand-in that holds the quarantine and answers the image filter
// and statistics requests, with the anti-spam settings document behind it.
#include <fstream>
#include <iterator>
#include <string>

#include "admin/antispam/QuarantineIds.h"
#include "tests/antispam/AntispamSettingsFixture.h"
#include "tests/support/antispam/QuarantineStandIn.h"

class QuarantineFixture : public AntispamSettingsFixture {
 protected:
  void SetUp() override {
    AntispamSettingsFixture::SetUp();
    server.SetHandler(quarantine.Handler());
  }
  template <class V>
  V& Shown(CChildFrame& f, int node) {
    f.SwitchView(node);
    auto* v = dynamic_cast<V*>(f.GetNodeView(node));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  template <class V>
  V& View(CChildFrame& f, int node) {
    return *dynamic_cast<V*>(f.GetNodeView(node));
  }
  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path Path(const std::string& name) const { return dir_ / "tmp" / name; }

  QuarantineStandIn quarantine{store.Handler()};
};
