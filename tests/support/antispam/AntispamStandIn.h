// A stateful stand-in for the anti-spam settings and host lists (module 139). 13913 returns
// the settings document ("antispam", or "smtpoption" when asked to, with the blocks in
// order); 13914 replaces each written block whole, the harshest merge a server could make,
// so a test sees whatever a write drops. 13920 lists "spam" or "ham", 13919 "greylist" or
// "greycache"; 13911 deletes the named items of a list, 13916 empties it, so a delete or empty
// shows in the next list. Another type, and other commands, get result 1003. Safe to use from
// the server's threads.
#pragma once

#include "tests/support/standin/StandIn.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class AntispamStandIn {
 public:
  using Item = std::vector<std::pair<std::string, std::string>>;

  // A block's markup as the document holds it ("<greylist>...</greylist>"); replaces one of
  // the same name, else appends.
  void SetBlock(const std::string& markup);
  std::string Block(const std::string& name) const;  // empty when missing
  void UseSmtpOption(bool on);  // the container is "smtpoption" in place of "antispam"
  void SetList(const std::string& list, std::vector<Item> items);
  std::vector<Item> List(const std::string& list) const;
  std::string Document() const;  // the 13913 reply

  StandInReply Handle(const StandInRequest& r);
  StandInHandler Handler() {
    return [this](const StandInRequest& r) { return Handle(r); };
  }

  // What follows the command line of a request.
  static std::string Body(const StandInRequest& r);

 private:
  mutable std::mutex m_lock;
  std::vector<std::pair<std::string, std::string>> m_blocks;  // name, markup
  std::map<std::string, std::vector<Item>> m_lists;
  bool m_smtpOption = false;
};
