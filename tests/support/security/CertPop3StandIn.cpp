#include "tests/support/security/CertPop3StandIn.h"

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <utility>

namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}
std::string Element(const std::string& tag, const std::string& value) {
  return "<" + tag + ">" + StandInXmlEscape(value) + "</" + tag + ">\r\n";
}
std::string Refused(int code) { return StandInRefusalReply("failure", code); }

// The subject of a new entry as a server writes it: every field typed, in the order of the
// distinguished name, the empty ones left out.
std::string SubjectOf(const StandInRequest& r, const std::string& cn) {
  std::string out;
  for (const auto& [key, element] : std::initializer_list<std::pair<const char*, const char*>>{
           {"C", "country"}, {"ST", "state"}, {"L", "city"}, {"O", "org"}, {"OU", "unit"}}) {
    const std::string v = r.Value(element);
    if (!v.empty()) out += std::string("/") + key + "=" + v;
  }
  out += "/CN=" + cn;
  if (const std::string mail = r.Value("email"); !mail.empty()) out += "/emailAddress=" + mail;
  return out;
}

// The expiry the request gives in seconds since 1970, as a certificate's date ("Dec 28
// 13:20:00 2027 GMT"); a text that is no count of seconds stays as it is.
std::string ExpiryText(const std::string& seconds) {
  if (seconds.empty() || seconds.find_first_not_of("0123456789") != std::string::npos ||
      seconds.size() > 12)
    return seconds;
  const time_t t = static_cast<time_t>(std::stoll(seconds));
  struct tm utc {};
  char text[64];
  if (!gmtime_r(&t, &utc) || !strftime(text, sizeof text, "%b %d %H:%M:%S %Y GMT", &utc))
    return seconds;
  return text;
}

}  // namespace

// ---- certificates -------------------------------------------------------------------------

void CertStandIn::Add(Entry e) {
  std::lock_guard<std::mutex> g(m_lock);
  m_entries.push_back(std::move(e));
}

std::optional<CertStandIn::Entry> CertStandIn::Find(const std::string& name) const {
  std::lock_guard<std::mutex> g(m_lock);
  for (const Entry& e : m_entries)
    if (e.name == name) return e;
  return std::nullopt;
}

std::vector<std::string> CertStandIn::Names() const {
  std::lock_guard<std::mutex> g(m_lock);
  std::vector<std::string> out;
  for (const Entry& e : m_entries) out.push_back(e.name);
  return out;
}

void CertStandIn::SetSslOptions(std::optional<Fields> options) {
  std::lock_guard<std::mutex> g(m_lock);
  m_ssl = std::move(options);
}

std::optional<CertStandIn::Fields> CertStandIn::SslOptions() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_ssl;
}

std::optional<StandInReply> CertStandIn::Handle(const StandInRequest& r) {
  if (r.code.size() != 5 || r.code.compare(0, 3, "128") != 0) return std::nullopt;
  std::lock_guard<std::mutex> g(m_lock);
  const int op = std::atoi(r.code.c_str() + 3);
  auto find = [&](const std::string& name) -> Entry* {
    for (Entry& e : m_entries)
      if (e.name == name) return &e;
    return nullptr;
  };
  switch (op) {
    case 15: {
      std::string body;
      for (const Entry& e : m_entries)
        body += "<item>" + Element("name", e.name) + Element("type", std::to_string(e.type)) +
                Element("flag", std::to_string(e.flag)) + Element("expire", e.expire) +
                Element("subject", e.subject) + Element("issuer", e.issuer) + "</item>\r\n";
      return StandInReply(StandInSuccessReply(body));
    }
    case 10: {  // a new certificate or request, named by its common name
      const std::string cn = r.Value("cn");
      if (cn.empty()) return StandInReply(Refused(1));
      if (find(cn)) return StandInReply(Refused(2));
      Entry e;
      e.name = cn;
      const bool email = r.Value("catype") == "1";
      const bool cert = r.Value("type") == "1";
      e.type = (email ? 2 : 0) + (cert ? 1 : 0);
      e.subject = SubjectOf(r, cn);
      if (cert) {
        e.issuer = e.subject;
        e.expire = ExpiryText(r.Value("expire"));
        e.cert = "-----BEGIN CERTIFICATE-----\n" + StandInBase64Encode(cn) +
                 "\n-----END CERTIFICATE-----\n";
      } else {
        e.request = "-----BEGIN CERTIFICATE REQUEST-----\n" + StandInBase64Encode(cn) +
                    "\n-----END CERTIFICATE REQUEST-----\n";
      }
      e.key = "-----BEGIN PRIVATE KEY-----\n" + StandInBase64Encode(cn + "-key") +
              "\n-----END PRIVATE KEY-----\n";
      m_entries.push_back(e);
      return StandInReply(StandInSuccessReply());
    }
    case 13:
    case 20: {
      Entry* e = find(r.Value("name"));
      if (!e) return StandInReply(Refused(3));
      const std::string kind = op == 13 ? (e->type & 1 ? "1" : "0") : r.Value("exporttype");
      const std::string& content = kind == "2" ? e->key : kind == "1" ? e->cert : e->request;
      return StandInReply(StandInSuccessReply(Element("content", content)));
    }
    case 11: {
      bool any = false;
      for (auto& [k, v] : r.elements)
        if (k == "item")
          for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->name == v) {
              m_entries.erase(it);
              any = true;
              break;
            }
      return StandInReply(any ? StandInSuccessReply() : Refused(3));
    }
    case 18: {
      Entry* e = find(r.Value("name"));
      if (!e || e->type != 1) return StandInReply(Refused(3));
      for (Entry& x : m_entries) x.flag = 0;
      e->flag = 1;
      return StandInReply(StandInSuccessReply());
    }
    case 19: {
      const std::string name = r.Value("name");
      if (r.Value("importtype") == "0") {  // the signed answer to a request
        Entry* e = find(name);
        if (!e || (e->type & 1)) return StandInReply(Refused(3));
        e->type += 1;
        e->cert = r.Value("cert");
        e->issuer = "/CN=Signing CA";
        return StandInReply(StandInSuccessReply());
      }
      Entry* e = nullptr;
      for (Entry& x : m_entries)
        if (Lower(x.name) == Lower(name)) e = e ? e : &x;
      if (!e) {
        m_entries.push_back({});
        e = &m_entries.back();
        e->name = name;
      }
      e->type = r.Value("catype") == "1" ? 3 : 1;
      e->cert = r.Value("cert");
      e->key = r.Value("key");
      e->subject = e->issuer = "/CN=" + name;
      return StandInReply(StandInSuccessReply());
    }
    case 12: {
      std::string body;
      if (m_ssl) {
        body = "<ssloption>\r\n";
        for (auto& [k, v] : *m_ssl) body += Element(k, v);
        body += "</ssloption>\r\n";
      }
      return StandInReply(StandInSuccessReply(body));
    }
    case 14: {
      // the block's children arrive as the text of "ssloption"
      Fields f;
      const size_t from = r.raw.find("<ssloption>"), to = r.raw.find("</ssloption>");
      const std::string block =
          from == std::string::npos || to == std::string::npos || to < from
              ? std::string()
              : r.raw.substr(from + 11, to - from - 11);
      size_t pos = 0;
      while ((pos = block.find('<', pos)) != std::string::npos) {
        const size_t close = block.find('>', pos);
        if (close == std::string::npos) break;
        const std::string tag = block.substr(pos + 1, close - pos - 1);
        const size_t end = block.find("</" + tag + ">", close);
        if (end == std::string::npos) break;
        f[tag] = StandInXmlUnescape(block.substr(close + 1, end - close - 1));
        pos = end + tag.size() + 3;
      }
      m_ssl = f;
      return StandInReply(StandInSuccessReply());
    }
    default: return StandInReply(Refused(1003));
  }
}

// ---- POP3 accounts ------------------------------------------------------------------------

unsigned Pop3StandIn::Add(Fields account) {
  std::lock_guard<std::mutex> g(m_lock);
  unsigned id = account.count("pop3id") ? unsigned(std::stoul(account["pop3id"])) : m_next;
  m_next = std::max(m_next, id + 1);
  account["pop3id"] = std::to_string(id);
  m_accounts[id] = account;
  return id;
}

std::map<unsigned, Pop3StandIn::Fields> Pop3StandIn::Accounts() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_accounts;
}

void Pop3StandIn::Clear() {
  std::lock_guard<std::mutex> g(m_lock);
  m_accounts.clear();
  m_next = 1;
}

std::optional<StandInReply> Pop3StandIn::Handle(const StandInRequest& r) {
  if (r.code.size() != 5 || r.code.compare(0, 3, "112") != 0) return std::nullopt;
  std::lock_guard<std::mutex> g(m_lock);
  const int op = std::atoi(r.code.c_str() + 3);
  switch (op) {
    case 15: {
      std::vector<std::vector<std::pair<std::string, std::string>>> items;
      for (auto& [id, f] : m_accounts) items.emplace_back(f.begin(), f.end());
      return StandInReply(StandInSuccessReply(StandInListElement("pop3", items, false) + "\r\n"));
    }
    case 10: {
      Fields f;
      for (auto& [k, v] : r.elements) f[k] = v;
      if (f["host"].empty() || f["username"].empty()) return StandInReply(Refused(1));
      const unsigned id = m_next++;
      f["pop3id"] = std::to_string(id);
      m_accounts[id] = f;
      return StandInReply(StandInSuccessReply());
    }
    case 12: {
      auto it = m_accounts.find(unsigned(std::atol(r.Value("pop3id").c_str())));
      if (it == m_accounts.end()) return StandInReply(Refused(3));
      for (auto& [k, v] : r.elements) it->second[k] = v;
      return StandInReply(StandInSuccessReply());
    }
    case 13: {
      auto it = m_accounts.find(unsigned(std::atol(r.Value("pop3id").c_str())));
      if (it == m_accounts.end()) return StandInReply(Refused(3));
      std::string body;
      for (auto& [k, v] : it->second) body += Element(k, v);
      return StandInReply(StandInSuccessReply(body));
    }
    case 11: {
      bool any = false;
      for (auto& [k, v] : r.elements)
        if (k == "pop3id") any = m_accounts.erase(unsigned(std::atol(v.c_str()))) != 0 || any;
      return StandInReply(any ? StandInSuccessReply() : Refused(3));
    }
    default: return StandInReply(Refused(1003));
  }
}
