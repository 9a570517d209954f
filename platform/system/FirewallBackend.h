#pragma once
// The machine's firewall as the first-run wizard uses it: a listing of its rules and one
// command that opens a TCP port under a rule name. Two backends, ufw and nftables, or none.
// Every command goes through a CommandRunner and is waited for.
//
//   ufw       listing "ufw status", add "ufw allow PORT/tcp comment NAME"
//   nftables  listing "nft -j list ruleset",
//             add "nft add rule FAMILY TABLE CHAIN tcp dport PORT accept comment "NAME""
//
// nftables rules are added to the running rule set only; they last until the next restart
// unless the rule set is saved (for example "nft list ruleset > /etc/nftables.conf").

#include <chrono>
#include <string>
#include <vector>

#include "platform/system/CommandRunner.h"

namespace platform {

enum class FirewallKind { None, Ufw, Nftables };

struct FirewallSettings {
  // "auto": ufw when "ufw status" says it is active, else nftables when "nft list tables"
  // works, else none. "ufw", "nftables" and "none" choose directly.
  std::string backend = "auto";
  std::string ufwPath = "/usr/sbin/ufw";
  std::string nftPath = "/usr/sbin/nft";
  std::string nftChain = "inet filter input";  // family, table and chain
  std::chrono::milliseconds timeout{30000};    // for each command
};

class FirewallBackend {
 public:
  FirewallBackend(CommandRunner& runner, FirewallSettings settings);

  // The backend in use; "auto" asks the programs once, on the first call.
  FirewallKind Kind();
  // The rule listing; false when it could not be read (or there is no backend).
  bool ListRules(std::string& listing);
  // Opens TCP port under the rule name; true when the command ran and exited with 0.
  bool AddRule(const std::string& name, int port);

  // The argument lists of the two commands (for the backend in use).
  std::vector<std::string> ListCommand();
  std::vector<std::string> AddCommand(const std::string& name, int port);

  // "inet filter input" split into its three words; the default when the text is not three
  // words of letters, digits, "_" and "-".
  static std::vector<std::string> ChainWords(const std::string& text);

 private:
  CommandResult RunOne(std::vector<std::string> argv);

  CommandRunner& runner_;
  FirewallSettings settings_;
  bool decided_ = false;
  FirewallKind kind_ = FirewallKind::None;
};

}  // namespace platform
