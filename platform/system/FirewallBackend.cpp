#include "platform/system/FirewallBackend.h"

#include <sstream>

namespace platform {

namespace {

bool IsWord(const std::string& w) {
  if (w.empty() || w.size() > 64) return false;
  for (char c : w) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

FirewallBackend::FirewallBackend(CommandRunner& runner, FirewallSettings settings)
    : runner_(runner), settings_(std::move(settings)) {}

std::vector<std::string> FirewallBackend::ChainWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  bool ok = words.size() == 3;
  for (const auto& x : words) ok = ok && IsWord(x);
  if (!ok) return {"inet", "filter", "input"};
  return words;
}

CommandResult FirewallBackend::RunOne(std::vector<std::string> argv) {
  return runner_.Run(argv, settings_.timeout);
}

FirewallKind FirewallBackend::Kind() {
  if (decided_) return kind_;
  decided_ = true;
  const std::string& b = settings_.backend;
  if (b == "ufw") {
    kind_ = FirewallKind::Ufw;
  } else if (b == "nftables" || b == "nft") {
    kind_ = FirewallKind::Nftables;
  } else if (b == "none") {
    kind_ = FirewallKind::None;
  } else {
    CommandResult ufw = RunOne({settings_.ufwPath, "status"});
    if (ufw.Succeeded() && ufw.output.find("Status: active") != std::string::npos) {
      kind_ = FirewallKind::Ufw;
    } else if (RunOne({settings_.nftPath, "list", "tables"}).Succeeded()) {
      kind_ = FirewallKind::Nftables;
    } else {
      kind_ = FirewallKind::None;
    }
  }
  return kind_;
}

std::vector<std::string> FirewallBackend::ListCommand() {
  switch (Kind()) {
    case FirewallKind::Ufw: return {settings_.ufwPath, "status"};
    case FirewallKind::Nftables: return {settings_.nftPath, "-j", "list", "ruleset"};
    case FirewallKind::None: break;
  }
  return {};
}

std::vector<std::string> FirewallBackend::AddCommand(const std::string& name, int port) {
  const std::string portText = std::to_string(port);
  switch (Kind()) {
    case FirewallKind::Ufw: return {settings_.ufwPath, "allow", portText + "/tcp", "comment", name};
    case FirewallKind::Nftables: {
      std::vector<std::string> chain = ChainWords(settings_.nftChain);
      // nft reads its words as one rule text: the comment needs its own quotation marks.
      return {settings_.nftPath, "add",    "rule",   chain[0],  chain[1],          chain[2], "tcp",
              "dport",           portText, "accept", "comment", "\"" + name + "\""};
    }
    case FirewallKind::None: break;
  }
  return {};
}

bool FirewallBackend::ListRules(std::string& listing) {
  listing.clear();
  std::vector<std::string> argv = ListCommand();
  if (argv.empty()) return false;
  CommandResult r = RunOne(argv);
  if (!r.Succeeded()) return false;
  listing = std::move(r.output);
  return true;
}

bool FirewallBackend::AddRule(const std::string& name, int port) {
  if (port <= 0 || port > 65535 || name.empty() || name.find('"') != std::string::npos)
    return false;
  std::vector<std::string> argv = AddCommand(name, port);
  if (argv.empty()) return false;
  return RunOne(argv).Succeeded();
}

}  // namespace platform
