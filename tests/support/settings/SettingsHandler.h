#pragma once
// A settings document on the stand-in server: the read command answers with it, the write
// command's body is parsed with expat and merged into it (a top-level element replaces the
// one of its name; inside "advanced" each child replaces the child of its name).
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/standin/StandIn.h"

struct SettingsNode {
  std::string name, text;
  std::vector<SettingsNode> children;
  const SettingsNode* Child(const std::string& n) const;
  SettingsNode* Child(const std::string& n);
};

// How deep the elements of a settings document may nest. Nodes are copied, merged, written
// and freed recursively, so a deeper document would use up a connection thread's stack; the
// real documents nest six deep at most.
inline constexpr size_t kMaxSettingsDepth = 64;

// Parses markup (several top-level elements allowed) with expat inside a wrapper; false with
// the parser's message when it is not well formed or nests deeper than kMaxSettingsDepth.
bool ParseSettingsMarkup(const std::string& markup, std::vector<SettingsNode>& out,
                         std::string* error = nullptr);
// The markup of nodes, one element a line, texts escaped, lines ended by CR LF.
std::string WriteSettingsMarkup(const std::vector<SettingsNode>& nodes);
// The body of a request: what follows the command line, up to the envelope's end.
std::string RequestBody(const std::string& raw);

class SettingsStandIn {
 public:
  SettingsStandIn(std::string readCode, std::string writeCode, const std::string& document);
  // Installs itself as the server's handler.
  void Attach(StandInServer& server);
  StandInReply Handle(const StandInRequest& r);

  std::string Document() const;             // the current document's markup
  std::vector<std::string> Bodies() const;  // every write body received, as sent
  std::vector<std::string> ParseErrors() const;

 private:
  mutable std::mutex m_lock;
  std::string m_read, m_write;
  std::vector<SettingsNode> m_doc;
  std::vector<std::string> m_bodies, m_errors;
};
