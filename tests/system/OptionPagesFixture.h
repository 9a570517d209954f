#pragma once
// A system options view loaded from one 11813 reply, and the block a page writes.
#include <string>

#include "admin/system/OptionPagesIds.h"
#include "tests/system/SystemFixture.h"

class OptionPages : public SystemFixture {
 protected:
  CSystemParaView& Loaded(const std::string& protocolBody) {
    if (!frame_) frame_ = &OpenFrame();
    CSystemParaView& v = View(*frame_);
    server.QueueReply("11813", StandInSuccessReply(protocolBody));
    EXPECT_TRUE(v.Refresh());
    return v;
  }
  static std::string Block(CSettingsPage& p) {
    EXPECT_TRUE(p.ReadBack());
    std::wstring out;
    EXPECT_TRUE(p.BuildXml(out));
    return WideToUtf8(out);
  }
  // The element's text in a block ("<none>" when missing).
  static std::string Element(const std::string& block, const std::string& name) {
    size_t s = block.find("<" + name + ">");
    if (s == std::string::npos) return "<none>";
    s += name.size() + 2;
    return block.substr(s, block.find("</" + name + ">", s) - s);
  }
  CChildFrame* frame_ = nullptr;
};
