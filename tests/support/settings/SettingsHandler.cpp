/*
 * Keeps a settings document as a tree of nodes and serves it to one read and one write command.
 * Markup becomes nodes through expat callbacks that track the open elements on a stack, and Write
 * turns nodes back into markup recursively. A write request is cut out of its envelope, recorded,
 * parsed and merged under the mutex, so a later read shows its effect.
 */
#include "tests/support/settings/SettingsHandler.h"

#include <expat.h>

const SettingsNode* SettingsNode::Child(const std::string& n) const {
  for (const auto& c : children)
    if (c.name == n) return &c;
  return nullptr;
}
SettingsNode* SettingsNode::Child(const std::string& n) {
  for (auto& c : children)
    if (c.name == n) return &c;
  return nullptr;
}

namespace {
struct ParseState {
  XML_Parser parser;
  SettingsNode root;
  // The open elements, innermost last. The pointers stay valid because a child is only added to
  // the innermost element, so a growing vector moves closed siblings and never an open node.
  std::vector<SettingsNode*> stack;
  bool tooDeep = false;
};
void XMLCALL OnStart(void* d, const XML_Char* name, const XML_Char**) {
  auto* s = static_cast<ParseState*>(d);
  // the root and the wrapper are on the stack as well
  if (s->stack.size() >= kMaxSettingsDepth + 2) {
    // With a limit of 64 plus root and wrapper, the 65th nested level finds 66 entries and stops
    // the parse; the flag later replaces expat's own abort message.
    s->tooDeep = true;
    XML_StopParser(s->parser, XML_FALSE);
    return;
  }
  SettingsNode* top = s->stack.back();
  top->children.push_back({name, "", {}});
  s->stack.push_back(&top->children.back());
}
void XMLCALL OnEnd(void* d, const XML_Char*) { static_cast<ParseState*>(d)->stack.pop_back(); }
void XMLCALL OnText(void* d, const XML_Char* text, int len) {
  // Expat may deliver one text in several pieces, hence the append. Line breaks between child
  // elements land in the parent's text too, but Write leaves out the text of a node that has
  // children.
  static_cast<ParseState*>(d)->stack.back()->text.append(text, size_t(len));
}
std::string Escape(const std::string& t) {
  std::string o;
  for (char c : t) {
    if (c == '&')
      o += "&amp;";
    else if (c == '<')
      o += "&lt;";
    else if (c == '>')
      o += "&gt;";
    else
      o += c;
  }
  return o;
}
void Write(const SettingsNode& n, std::string& out) {
  out += "<" + n.name + ">";
  if (n.children.empty()) {
    out += Escape(n.text);
  } else {
    out += "\r\n";
    for (const auto& c : n.children) Write(c, out);
  }
  out += "</" + n.name + ">\r\n";
}
void Replace(std::vector<SettingsNode>& into, const SettingsNode& n) {
  for (auto& c : into)
    if (c.name == n.name) {
      // The whole subtree is replaced in place, so the element keeps its position; of several with
      // the same name only the first is replaced.
      c = n;
      return;
    }
  into.push_back(n);
}
}  // namespace

bool ParseSettingsMarkup(const std::string& markup, std::vector<SettingsNode>& out,
                         std::string* error) {
  XML_Parser p = XML_ParserCreate("UTF-8");
  ParseState s;
  s.parser = p;
  s.stack.push_back(&s.root);
  XML_SetUserData(p, &s);
  XML_SetElementHandler(p, OnStart, OnEnd);
  XML_SetCharacterDataHandler(p, OnText);
  // XML allows one root element, so the wrapper lets the markup hold several or none: an empty
  // string gives an empty list and still returns true.
  const std::string wrapped = "<wrapper>" + markup + "</wrapper>";
  bool ok = XML_Parse(p, wrapped.data(), int(wrapped.size()), 1) != XML_STATUS_ERROR;
  if (!ok && error)
    *error = (s.tooDeep ? "elements nested deeper than " + std::to_string(kMaxSettingsDepth)
                        : std::string(XML_ErrorString(XML_GetErrorCode(p)))) +
             " at line " + std::to_string(XML_GetCurrentLineNumber(p));
  XML_ParserFree(p);
  if (!ok || s.root.children.empty()) return false;
  out = std::move(s.root.children.front().children);
  return true;
}

std::string WriteSettingsMarkup(const std::vector<SettingsNode>& nodes) {
  std::string out;
  for (const auto& n : nodes) Write(n, out);
  return out;
}

std::string RequestBody(const std::string& raw) {
  size_t c = raw.find("</command>\r\n");
  if (c == std::string::npos) return {};
  // The length of the closing command tag plus CR LF. The envelope's end is then cut off by length
  // alone, so the request must end in exactly that tail.
  c += 12;
  const std::string tail = "</protocol>\r\n";
  size_t end = raw.size() >= tail.size() ? raw.size() - tail.size() : c;
  return end > c ? raw.substr(c, end - c) : std::string();
}

SettingsStandIn::SettingsStandIn(std::string readCode, std::string writeCode,
                                 const std::string& document)
    : m_read(std::move(readCode)), m_write(std::move(writeCode)) {
  std::string error;
  if (!ParseSettingsMarkup(document, m_doc, &error)) m_errors.push_back("document: " + error);
}

void SettingsStandIn::Attach(StandInServer& server) {
  server.SetHandler([this](const StandInRequest& r) { return Handle(r); });
}

StandInReply SettingsStandIn::Handle(const StandInRequest& r) {
  std::lock_guard<std::mutex> g(m_lock);
  if (r.code == m_read) return StandInSuccessReply(WriteSettingsMarkup(m_doc));
  if (r.code != m_write) return StandInRefusalReply("1003");
  std::string body = RequestBody(r.raw);
  // Recorded before parsing, so a refused body shows up in Bodies as well.
  m_bodies.push_back(body);
  std::vector<SettingsNode> parts;
  std::string error;
  if (!ParseSettingsMarkup(body, parts, &error)) {
    m_errors.push_back(error);
    return StandInRefusalReply("failure");
  }
  for (const auto& n : parts) {
    if (n.name == "advanced") {
      // Looked up again for each part, since adding to m_doc can move its elements. If "advanced"
      // holds a and b and the write brings b and c, the result is a, the new b, then c.
      SettingsNode* adv = nullptr;
      for (auto& c : m_doc)
        if (c.name == "advanced") adv = &c;
      if (!adv) {
        m_doc.push_back({"advanced", "", {}});
        adv = &m_doc.back();
      }
      for (const auto& c : n.children) Replace(adv->children, c);
    } else {
      Replace(m_doc, n);
    }
  }
  return StandInSuccessReply();
}

std::string SettingsStandIn::Document() const {
  std::lock_guard<std::mutex> g(m_lock);
  return WriteSettingsMarkup(m_doc);
}
std::vector<std::string> SettingsStandIn::Bodies() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_bodies;
}
std::vector<std::string> SettingsStandIn::ParseErrors() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_errors;
}
