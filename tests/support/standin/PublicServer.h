// A stand-in for the public side of an administration server: public mail folders by name
// (13015 list, 13010 add, 13012 modify, 13011 delete) and the public address book (12915
// list, split into "account" and "sysaccount"; 12910 add, naming the entry with a dn of its
// own; 12912 modify and 12911 delete by dn). Refusals (the address book's 1201 to 1208 among
// them), silence and replies without "result" are scripted per code.
// Standard library only, as the stand-in itself.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/standin/StandIn.h"

struct StandInFolder {
  std::string name;  // as sent: IMAP modified UTF-7
  std::string maxcount = "0", maxsize = "0";
  std::string readlist, writelist, allowlist;
};

struct StandInContact {
  std::string dn;
  bool outside = true;  // "account", else "sysaccount"
  // Every child of the item but dn and type, in the order they came (unescaped).
  std::vector<std::pair<std::string, std::string>> fields;
  std::string Field(const std::string& name) const;
};

class PublicServer {
 public:
  std::map<std::string, StandInFolder> folders;  // by name
  std::vector<StandInContact> contacts;          // in reply order
  // Items the list reply carries as written, after the folders (malformed ones for tests).
  std::string extraFolderItems;
  bool omitFolderList = false;  // no "pubmailbox" element at all
  bool omitResult = false;      // replies without "result"

  void Refuse(const std::string& code, const std::string& result);
  void Silence(const std::string& code);
  void Answer(const std::string& code);

  StandInReply Handle(const StandInRequest& request);
  StandInHandler Handler() {
    return [this](const StandInRequest& r) { return Handle(r); };
  }
  std::mutex lock;

  // The reply texts themselves (also for benchmarks that parse them).
  std::string FolderListReply() const;
  std::string ContactListReply() const;
  // A contact entry as the list carries it.
  static std::string ContactItem(const StandInContact& c);
  static std::string Escape(const std::string& text);

 private:
  std::string Success(const std::string& body) const;
  StandInReply HandleFolders(const std::string& code, const std::string& body);
  StandInReply HandleContacts(const std::string& code, const std::string& body);
  std::map<std::string, std::string> refusals_;
  std::set<std::string> silent_;
  unsigned nextDn_ = 1;
};
