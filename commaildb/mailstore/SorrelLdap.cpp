#include "commaildb/mailstore/SorrelLdap.h"

#include <ldap.h>
#include <strings.h>

#include <cstring>
#include <memory>
#include <vector>

#include "commaildb/mailstore/LdapSession.h"
#include "commaildb/mailstore/MailStore.h"
#include "maildata/DataFiles.h"
#include "maildata/MailUserDB.h"
#include "maildata/ServiceCfg.h"
#include "maildata/SystemCfg.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/Digest.h"
#include "shared/util/Base64.h"

namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = strlen(prefix);
  return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The bytes that exactly `digits` hex characters stand for; false for any other text.
bool HexBytes(const std::string& hex, size_t digits, std::string& out) {
  if (hex.size() != digits) return false;
  out.clear();
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < digits; i += 2) {
    int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

std::string Md5Form(const std::string& clear) {
  std::string digest;
  HexBytes(Md5Hex(clear), 32, digest);
  return "{md5}" + Base64Encode(digest);
}

std::string OrSpace(const std::string& v) { return v.empty() ? std::string(" ") : v; }

// Owns the strings and arrays of an LDAPMod list.
class ModList {
 public:
  void Add(const char* attr, std::vector<std::string> values, int op) {
    auto mod = std::make_unique<Mod>();
    mod->attr = attr;
    mod->values = std::move(values);
    for (auto& v : mod->values) mod->ptrs.push_back(v.data());
    mod->ptrs.push_back(nullptr);
    mod->mod.mod_op = op;
    mod->mod.mod_type = mod->attr.data();
    mod->mod.mod_values = mod->ptrs.data();
    mods_.push_back(std::move(mod));
  }
  LDAPMod** Array() {
    array_.clear();
    for (auto& m : mods_) array_.push_back(&m->mod);
    array_.push_back(nullptr);
    return array_.data();
  }

 private:
  struct Mod {
    std::string attr;
    std::vector<std::string> values;
    std::vector<char*> ptrs;
    LDAPMod mod{};
  };
  std::vector<std::unique_ptr<Mod>> mods_;
  std::vector<LDAPMod*> array_;
};

// The personal attributes in the order of a modify.
void AddPersonal(ModList& list, const UserRow& row, const std::string& mail, int op) {
  const std::string cn = row.fullname.empty() ? row.name : row.fullname;
  list.Add("cn", {OrSpace(cn)}, op);
  list.Add("sn", {OrSpace(cn)}, op);
  list.Add("mail", {OrSpace(mail)}, op);
  list.Add("mobile", {OrSpace(row.mobile)}, op);
  list.Add("o", {OrSpace(row.company)}, op);
  list.Add("ou", {OrSpace(row.department)}, op);
  list.Add("title", {OrSpace(row.jobtitle)}, op);
  list.Add("physicalDeliveryofficeName", {OrSpace(row.office)}, op);
  list.Add("telephoneNumber", {OrSpace(row.officephone)}, op);
  list.Add("homepostaladdress", {OrSpace(row.homeaddress)}, op);
  list.Add("homephone", {OrSpace(row.homephone)}, op);
}

std::string EntryDn(const std::string& uid, const std::string& baseDn) {
  return "uid=" + EscapeDnValue(uid) + "," + baseDn;
}

}  // namespace

std::string MirrorUid(const std::string& name, const std::string& domain) {
  if (domain.empty() || SameNoCase(domain, GetPrimaryDomainName())) return name;
  return name + "@" + domain;
}

std::string MirrorMail(const std::string& name, const std::string& domain) {
  const std::string primary = GetPrimaryDomainName();
  if (domain.empty() || SameNoCase(domain, primary)) return name + "@" + primary;
  return name + "@" + domain;
}

std::string EscapeDnValue(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    bool escape = c == '"' || c == '+' || c == ',' || c == ';' || c == '<' || c == '>' ||
                  c == '\\' || (i == 0 && (c == ' ' || c == '#')) ||
                  (i + 1 == value.size() && c == ' ');
    if (c == '\0') {
      out += "\\00";
    } else {
      if (escape) out += '\\';
      out += c;
    }
  }
  return out;
}

bool LdapPasswordForm(const std::string& stored, std::string& out) {
  out.clear();
  std::string bytes;
  if (StartsWithNoCase(stored, "{md5}")) {
    if (!HexBytes(stored.substr(5), 32, bytes)) return false;
    out = "{md5}" + Base64Encode(bytes);
    return true;
  }
  if (StartsWithNoCase(stored, "{sha1}")) {
    if (!HexBytes(stored.substr(6), 40, bytes)) return false;
    out = "{sha}" + Base64Encode(bytes);
    return true;
  }
  if (StartsWithNoCase(stored, "{crypt}")) {
    out = stored;
    return true;
  }
  if (StartsWithNoCase(stored, "{plain}")) {
    const std::string b64 = stored.substr(7);
    char clear[257];
    uint32_t n = Base64Decode(clear, sizeof clear, b64);
    if (n == 0 && !b64.empty()) return false;
    out = Md5Form(std::string(clear, n));
    return true;
  }
  if (StartsWithNoCase(stored, "{sha256}") || StartsWithNoCase(stored, "{sm3}")) return false;
  out = Md5Form(stored);
  return true;
}

CSorrelLdap::CSorrelLdap() {
  CSystemCfg system;
  CXmlDB& doc = *system.GetDocument();
  doc.ResetPos();
  if (!doc.FindElem("database")) return;
  doc.IntoElem();
  if (!doc.FindElem("ldapinfo")) return;
  std::string base, root, password;
  doc.ResetChildPos();
  while (doc.FindChildElem()) {
    const std::string tag = doc.GetChildTagName();
    if (CfgSameName(tag, "basedn"))
      base = doc.GetChildData();
    else if (CfgSameName(tag, "rootdn"))
      root = doc.GetChildData();
    else if (CfgSameName(tag, "rootpwd"))
      password = doc.GetChildData();
  }
  if (!password.empty()) password = DecodeBase64ValueToString(DecodeAesField(root, password));

  CServiceCfg services;
  std::vector<ListenAddress> addresses;
  if (!services.GetListenAddresses("ldap", addresses) || addresses.empty()) return;
  Configure(addresses[0].ip, addresses[0].port, root, password, base);
  Connect();
}

CSorrelLdap::CSorrelLdap(const std::string& hostIn, int32_t portIn, const std::string& bindDnIn,
                         const std::string& bindPasswordIn, const std::string& baseDnIn) {
  Configure(hostIn, portIn, bindDnIn, bindPasswordIn, baseDnIn);
  Connect();
}

CSorrelLdap::~CSorrelLdap() { CloseLdapSession(connection); }

void CSorrelLdap::Configure(const std::string& hostIn, int32_t portIn, const std::string& bindDnIn,
                            const std::string& bindPasswordIn, const std::string& baseDnIn) {
  bindDn = bindDnIn;
  bindPassword = bindPasswordIn;
  baseDn = baseDnIn;
  if (hostIn.empty() || hostIn == "0.0.0.0" || hostIn == "::1" || hostIn.compare(0, 4, "127.") == 0)
    host = "localhost";
  else
    host = hostIn;
  port = portIn == 0 ? 389 : portIn;
  const std::string program = GetProgramDirectory();
  if (!program.empty()) EnsureDirectory(program + "data/ldapdata");
}

bool CSorrelLdap::Connect() {
  CloseLdapSession(connection);
  if (port <= 0 || port > 65535) return false;
  const std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  LDAP* ld = OpenLdapSession("ldap://" + h + ":" + std::to_string(port), false);
  if (!ld) return false;
  if (!LdapSimpleBind(ld, bindDn, bindPassword)) {
    CloseLdapSession(ld);
    return false;
  }
  connection = ld;
  if (!EnsureEntry(baseDn)) {
    CloseLdapSession(connection);
    return false;
  }
  EnsureEntry("o=extra," + baseDn);
  return true;
}

bool CSorrelLdap::EntryExists(const std::string& dn) {
  LDAPMessage* result = nullptr;
  int rc = ldap_search_ext_s(connection, dn.c_str(), LDAP_SCOPE_BASE, "(objectclass=*)", nullptr, 0,
                             nullptr, nullptr, nullptr, 0, &result);
  if (result) ldap_msgfree(result);
  return rc == LDAP_SUCCESS;
}

bool CSorrelLdap::EnsureEntry(const std::string& dn) {
  if (EntryExists(dn)) return true;
  ModList mods;
  mods.Add("objectclass", {"top", "organization"}, LDAP_MOD_ADD);
  // The naming attribute of the first RDN, which the directory requires in the entry.
  LDAPDN parsed = nullptr;
  if (ldap_str2dn(dn.c_str(), &parsed, LDAP_DN_FORMAT_LDAPV3) == LDAP_SUCCESS && parsed &&
      parsed[0]) {
    for (int i = 0; parsed[0][i]; ++i) {
      const LDAPAVA* ava = parsed[0][i];
      mods.Add(std::string(ava->la_attr.bv_val, ava->la_attr.bv_len).c_str(),
               {std::string(ava->la_value.bv_val, ava->la_value.bv_len)}, LDAP_MOD_ADD);
    }
  }
  if (parsed) ldap_dnfree(parsed);
  return ldap_add_ext_s(connection, dn.c_str(), mods.Array(), nullptr, nullptr) == LDAP_SUCCESS;
}

bool CSorrelLdap::AddEntry(const UserRow& row) {
  if (!connection) return false;
  const std::string uid = MirrorUid(row.name, row.domain);
  const std::string mail = MirrorMail(row.name, row.domain);
  const std::string cn = row.fullname.empty() ? row.name : row.fullname;
  ModList mods;
  mods.Add("objectclass",
           {"top", "person", "organizationalPerson", "inetorgperson", "officeperson"},
           LDAP_MOD_ADD);
  mods.Add("uid", {OrSpace(uid)}, LDAP_MOD_ADD);
  std::string password;
  if (LdapPasswordForm(row.password, password)) mods.Add("userpassword", {password}, LDAP_MOD_ADD);
  mods.Add("cn", {OrSpace(cn)}, LDAP_MOD_ADD);
  mods.Add("sn", {OrSpace(cn)}, LDAP_MOD_ADD);
  mods.Add("mail", {OrSpace(mail)}, LDAP_MOD_ADD);
  mods.Add("mobile", {OrSpace(row.mobile)}, LDAP_MOD_ADD);
  mods.Add("o", {OrSpace(row.company)}, LDAP_MOD_ADD);
  mods.Add("ou", {OrSpace(row.department)}, LDAP_MOD_ADD);
  mods.Add("title", {OrSpace(row.jobtitle)}, LDAP_MOD_ADD);
  mods.Add("physicalDeliveryofficeName", {OrSpace(row.office)}, LDAP_MOD_ADD);
  mods.Add("telephoneNumber", {OrSpace(row.officephone)}, LDAP_MOD_ADD);
  mods.Add("homepostaladdress", {OrSpace(row.homeaddress)}, LDAP_MOD_ADD);
  mods.Add("homephone", {OrSpace(row.homephone)}, LDAP_MOD_ADD);
  return ldap_add_ext_s(connection, EntryDn(uid, baseDn).c_str(), mods.Array(), nullptr, nullptr) ==
         LDAP_SUCCESS;
}

bool CSorrelLdap::UpdateEntry(const UserRow& row, bool withPassword) {
  if (!connection) return false;
  const std::string uid = MirrorUid(row.name, row.domain);
  const std::string dn = EntryDn(uid, baseDn);
  if (!EntryExists(dn)) return AddEntry(row);
  ModList mods;
  AddPersonal(mods, row, MirrorMail(row.name, row.domain), LDAP_MOD_REPLACE);
  std::string password;
  if (withPassword && LdapPasswordForm(row.password, password))
    mods.Add("userpassword", {password}, LDAP_MOD_REPLACE);
  return ldap_modify_ext_s(connection, dn.c_str(), mods.Array(), nullptr, nullptr) == LDAP_SUCCESS;
}

bool CSorrelLdap::DeleteEntry(const std::string& name, const std::string& domain) {
  if (!connection) return false;
  return ldap_delete_ext_s(connection, EntryDn(MirrorUid(name, domain), baseDn).c_str(), nullptr,
                           nullptr) == LDAP_SUCCESS;
}
