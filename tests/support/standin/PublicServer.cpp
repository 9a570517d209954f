/*
 * Plays the public folders and the public address book of a server over state held in memory.
 * Handle takes the lock, applies scripted silence or refusal first, then cuts the body out of the
 * raw request and routes it by code prefix to the folder or contact half. Those parse the flat
 * elements, unescape the values, change the containers and answer through Success. Values are held
 * unescaped and escaped again when a list is written.
 */
#include "tests/support/standin/PublicServer.h"

namespace {

// Decodes in a single pass, so text produced by a replacement is not decoded again: "&amp;lt;"
// becomes "&lt;" and not "<".
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    bool done = false;
    for (const auto& [e, c] : entities)
      if (s.compare(i, std::char_traits<char>::length(e), e) == 0) {
        out += c;
        // One less than the entity's length, because the loop's own increment adds the last step.
        i += std::char_traits<char>::length(e) - 1;
        done = true;
        break;
      }
    // An ampersand that starts none of the five entities is kept, and the characters after it
    // follow as plain text.
    if (!done) out += '&';
  }
  return out;
}

// The children of a flat element sequence: "<a>x</a><b>y</b>..." (no attributes, no nesting).
std::vector<std::pair<std::string, std::string>> Children(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t pos = 0;
  for (;;) {
    const size_t open = text.find('<', pos);
    if (open == std::string::npos) break;
    const size_t close = text.find('>', open);
    if (close == std::string::npos) break;
    const std::string tag = text.substr(open + 1, close - open - 1);
    // Stray closing tags and "<>" are stepped over, so leftovers of an outer element do not end
    // the scan.
    if (tag.empty() || tag[0] == '/') {
      pos = close + 1;
      continue;
    }
    // The value runs to the first matching end tag and may hold other markup untouched. In
    // "<a>x</a><b>y</b>" the first end tag is found at 4 and the scan resumes at 8. Without an end
    // tag the scan stops and returns what it has so far.
    const std::string end = "</" + tag + ">";
    const size_t stop = text.find(end, close + 1);
    if (stop == std::string::npos) break;
    out.emplace_back(tag, text.substr(close + 1, stop - close - 1));
    pos = stop + end.size();
  }
  return out;
}

// The body of a request: everything after the command line, without the envelope's end.
std::string RequestBody(const StandInRequest& r) {
  const std::string command = "</command>\r\n", tail = "</protocol>\r\n";
  const size_t at = r.raw.find(command);
  // The length check keeps the subtraction below from wrapping around when the request is cut
  // short. The tail is removed by its length alone; its text is not compared.
  if (at == std::string::npos || r.raw.size() < at + command.size() + tail.size()) return {};
  const size_t from = at + command.size();
  return r.raw.substr(from, r.raw.size() - tail.size() - from);
}

// Returns the text of the first such element. A missing or unclosed element gives the same empty
// result as an empty one, so callers cannot tell these apart.
std::string Inner(const std::string& text, const std::string& tag) {
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  const size_t a = text.find(open);
  if (a == std::string::npos) return {};
  const size_t b = text.find(close, a + open.size());
  return b == std::string::npos ? std::string() : text.substr(a + open.size(), b - a - open.size());
}

}  // namespace

// The first field of that name wins, and a missing one reads as empty.
std::string StandInContact::Field(const std::string& name) const {
  for (const auto& [n, v] : fields)
    if (n == name) return v;
  return {};
}

// Quotes stay as they are, which is enough for element text; a value placed inside an attribute
// would need more.
std::string PublicServer::Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// Refusal and silence exclude each other: setting one clears the other for that code, and Answer
// clears both. All three take the lock, which is not recursive, so a caller must not hold it
// already.
void PublicServer::Refuse(const std::string& code, const std::string& result) {
  std::lock_guard<std::mutex> g(lock);
  silent_.erase(code);
  refusals_[code] = result;
}
void PublicServer::Silence(const std::string& code) {
  std::lock_guard<std::mutex> g(lock);
  refusals_.erase(code);
  silent_.insert(code);
}
void PublicServer::Answer(const std::string& code) {
  std::lock_guard<std::mutex> g(lock);
  refusals_.erase(code);
  silent_.erase(code);
}

// Only successful replies pass through here, so omitResult leaves refusals as they are.
std::string PublicServer::Success(const std::string& body) const {
  if (omitResult) return "<protocol>\r\n" + body + "</protocol>\r\n";
  return StandInSuccessReply(body);
}

// Takes no lock, since Handle already holds it when calling. A direct caller must see to it that
// nothing changes the folders meanwhile. Items come out in the map's name order, not in the order
// they were added.
std::string PublicServer::FolderListReply() const {
  if (omitFolderList) return Success({});
  std::string s = "<pubmailbox>\r\n";
  for (const auto& [name, f] : folders)
    s += "<item><name>" + Escape(f.name) + "</name><maxcount>" + f.maxcount +
         "</maxcount><maxsize>" + f.maxsize + "</maxsize><readlist>" + Escape(f.readlist) +
         "</readlist><writelist>" + Escape(f.writelist) + "</writelist><allowlist>" +
         Escape(f.allowlist) + "</allowlist></item>\r\n";
  s += extraFolderItems;
  return Success(s + "</pubmailbox>\r\n");
}

std::string PublicServer::ContactItem(const StandInContact& c) {
  std::string s = "<item><dn>" + Escape(c.dn) + "</dn><type>" + (c.outside ? "1" : "0") +
                  "</type>";
  for (const auto& [n, v] : c.fields) s += "<" + n + ">" + Escape(v) + "</" + n + ">";
  return s + "</item>";
}

// Both wrapper elements are written even when one side has no entries, and the order of contacts
// is kept within each side.
std::string PublicServer::ContactListReply() const {
  std::string account = "<account>\r\n", sysaccount = "<sysaccount>\r\n";
  for (const StandInContact& c : contacts) (c.outside ? account : sysaccount) += ContactItem(c);
  return Success(account + "</account>\r\n" + sysaccount + "</sysaccount>\r\n");
}

StandInReply PublicServer::Handle(const StandInRequest& request) {
  std::lock_guard<std::mutex> g(lock);
  const std::string& code = request.code;
  // Silence and refusal are settled before the body is read, so a scripted request never changes
  // folders or contacts. They work for any code, including ones not handled below.
  if (silent_.count(code)) {
    StandInReply r;
    r.fault = StandInReply::Fault::CloseBeforeReply;
    return r;
  }
  auto refusal = refusals_.find(code);
  if (refusal != refusals_.end()) return StandInRefusalReply(refusal->second);
  const std::string body = RequestBody(request);
  if (code.rfind("130", 0) == 0) return HandleFolders(code, body);
  if (code.rfind("129", 0) == 0) return HandleContacts(code, body);
  return StandInRefusalReply("1003");
}

StandInReply PublicServer::HandleFolders(const std::string& code, const std::string& body) {
  if (code == "13015") return FolderListReply();
  if (code == "13010" || code == "13012") {
    StandInFolder f;
    for (const auto& [tag, value] : Children(Inner(body, "item"))) {
      const std::string v = Unescape(value);
      if (tag == "name") f.name = v;
      if (tag == "maxcount") f.maxcount = v;
      if (tag == "maxsize") f.maxsize = v;
      if (tag == "readlist") f.readlist = v;
      if (tag == "writelist") f.writelist = v;
      if (tag == "allowlist") f.allowlist = v;
    }
    const bool known = folders.count(f.name) != 0;
    // Adding needs an unused name and modifying a known one, and one comparison covers both: 13010
    // with a known name gives true == true, 13012 with an unknown one false == false, and both are
    // refused.
    if (f.name.empty() || (code == "13010") == known) return StandInRefusalReply("failure");
    // Replaces the whole folder, so an element left out of a modify request falls back to its
    // default, such as "0" for maxcount.
    folders[f.name] = f;
    return Success({});
  }
  if (code == "13011") {
    // One request may name several folders. Unknown names are passed over and the reply is still a
    // success.
    for (const auto& [tag, value] : Children(body))
      if (tag == "name") folders.erase(Unescape(value));
    return Success({});
  }
  return StandInRefusalReply("1003");
}

StandInReply PublicServer::HandleContacts(const std::string& code, const std::string& body) {
  if (code == "12915") return ContactListReply();
  if (code == "12910" || code == "12912") {
    StandInContact c;
    std::string type;
    for (const auto& [tag, value] : Children(Inner(Inner(body, "account"), "item"))) {
      if (tag == "dn")
        c.dn = Unescape(value);
      else if (tag == "type")
        type = value;
      else
        c.fields.emplace_back(tag, Unescape(value));
    }
    // An entry without a type counts as inside, although the struct's own default is outside.
    c.outside = type == "1";
    // Applies to modify as well as add, so a modify request has to carry the cn even when it stays
    // the same.
    if (c.Field("cn").empty()) return StandInRefusalReply("1208");
    if (code == "12910") {
      // A cn must be unique only within its own side; the same cn may exist once inside and once
      // outside.
      for (const StandInContact& other : contacts)
        if (other.Field("cn") == c.Field("cn") && other.outside == c.outside)
          return StandInRefusalReply("1206");
      // a dn no entry holds, also over entries a test or the demo loaded
      auto taken = [this](const std::string& dn) {
        for (const StandInContact& other : contacts)
          if (other.dn == dn) return true;
        return false;
      };
      // Any dn sent by the client is overwritten. Both sides share the counter and numbers are not
      // handed out again after a delete. If a loaded entry already holds "uid=1,ou=contacts", the
      // first outside entry added becomes "uid=2,ou=contacts".
      do
        c.dn = "uid=" + std::to_string(nextDn_++) + (c.outside ? ",ou=contacts" : ",ou=people");
      while (taken(c.dn));
      contacts.push_back(c);
      return Success("<dn>" + Escape(c.dn) + "</dn>\r\n");
    }
    for (StandInContact& other : contacts)
      if (other.dn == c.dn) {
        // Only the fields are replaced, as a whole: those not sent are gone afterwards, while the
        // dn and the side stay, whatever type was sent.
        other.fields = c.fields;
        return Success({});
      }
    return StandInRefusalReply("1207");
  }
  if (code == "12911") {
    for (const auto& [tag, value] : Children(body)) {
      if (tag != "dn") continue;
      const std::string dn = Unescape(value);
      for (auto it = contacts.begin(); it != contacts.end(); ++it)
        if (it->dn == dn) {
          contacts.erase(it);
          // The erase invalidates the iterator, so the loop must end here. The outer loop then
          // goes on with the next dn.
          break;
        }
    }
    return Success({});
  }
  return StandInRefusalReply("1003");
}
