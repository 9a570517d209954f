#include "maildata/SystemCfg.h"

#include "shared/codec/AesCodec.h"
#include "shared/util/Base64.h"

namespace {

// Stored passwords: an "{aes}" form under the key text, and under it possibly "{BASE64}".
std::string DecodeStoredPassword(const std::string& keyText, const std::string& stored) {
  if (stored.empty()) return stored;
  return DecodeBase64ValueToString(DecodeAesField(keyText, stored));
}

void ReadServerBlock(CXmlDB& doc, DbServerOption& block) {
  block = DbServerOption{};
  doc.ResetChildPos();
  while (doc.FindChildElem()) {
    std::string tag = doc.GetChildTagName();
    if (CfgSameName(tag, "host"))
      block.host = CfgCut(doc.GetChildData(), 128);
    else if (CfgSameName(tag, "port"))
      block.port = CfgInt32(doc.GetChildData());
    else if (CfgSameName(tag, "username"))
      block.username = CfgCut(doc.GetChildData(), 64);
    else if (CfgSameName(tag, "password"))
      block.password = doc.GetChildData();
    else if (CfgSameName(tag, "database"))
      block.database = CfgCut(doc.GetChildData(), 64);
    else if (CfgSameName(tag, "tblprefix"))
      block.tblprefix = CfgCut(doc.GetChildData(), 64);
  }
  block.password = DecodeStoredPassword(block.username, block.password);
}

void ReadOdbcBlock(CXmlDB& doc, DbOdbcOption& block) {
  block = DbOdbcOption{};
  doc.ResetChildPos();
  while (doc.FindChildElem()) {
    std::string tag = doc.GetChildTagName();
    if (CfgSameName(tag, "connection"))
      block.connection = CfgCut(doc.GetChildData(), 512);
    else if (CfgSameName(tag, "tblprefix"))
      block.tblprefix = CfgCut(doc.GetChildData(), 64);
  }
}

}  // namespace

CSystemCfg::CSystemCfg(bool force) {
  path = DataFilePath("system.cfg");
  Load(force);
}

CSystemCfg::~CSystemCfg() = default;

bool CSystemCfg::Load(bool force) {
  return LoadConfigFile(SystemCfgCache(), path, document, reloaded, force, &loadProblem);
}

bool CSystemCfg::Save() { return SaveConfigFile(SystemCfgCache(), path, document, &saveProblem); }

bool CSystemCfg::GetDbOption(DbOption& option) {
  option = DbOption{};
  CXmlDB& doc = document;
  doc.ResetPos();
  if (!doc.FindElem("database")) return false;
  doc.IntoElem();
  if (doc.FindElem("dboption")) {
    doc.IntoElem();
    while (doc.FindElem()) {
      std::string tag = doc.GetTagName();
      if (CfgSameName(tag, "dbtype")) {
        option.dbtype = CfgCut(doc.GetData(), 16);
      } else if (CfgSameName(tag, "msgcache")) {
        option.msgcache = CfgInt32(doc.GetData());
      } else if (CfgSameName(tag, "sqlite")) {
        doc.ResetChildPos();
        if (doc.FindChildElem("wal")) option.wal = CfgInt32(doc.GetChildData());
      } else if (CfgSameName(tag, "mysqlin")) {
        ReadServerBlock(doc, option.mysqlin);
      } else if (CfgSameName(tag, "mysql")) {
        ReadServerBlock(doc, option.mysql);
      } else if (CfgSameName(tag, "pgsql")) {
        ReadServerBlock(doc, option.pgsql);
      } else if (CfgSameName(tag, "odbc")) {
        ReadOdbcBlock(doc, option.odbc);
      }
    }
  } else {
    doc.ResetMainPos();
    if (doc.FindElem("sqlite")) {
      doc.ResetChildPos();
      if (doc.FindChildElem("wal")) option.wal = CfgInt32(doc.GetChildData());
      doc.ResetChildPos();
      if (doc.FindChildElem("msgcache")) option.msgcache = CfgInt32(doc.GetChildData());
    }
  }
  return true;
}

bool CSystemCfg::GetLdapInfo(LdapInfo& info) {
  info = LdapInfo{};
  CXmlDB& doc = document;
  doc.ResetPos();
  if (!doc.FindElem("database")) return false;
  doc.IntoElem();
  if (!doc.FindElem("ldapinfo")) return true;
  doc.ResetChildPos();
  while (doc.FindChildElem()) {
    std::string tag = doc.GetChildTagName();
    if (CfgSameName(tag, "basedn"))
      info.basedn = CfgCut(doc.GetChildData(), 64);
    else if (CfgSameName(tag, "rootdn"))
      info.rootdn = CfgCut(doc.GetChildData(), 64);
    else if (CfgSameName(tag, "rootpwd"))
      info.rootpwd = doc.GetChildData();
    else if (CfgSameName(tag, "anonymous"))
      info.anonymous = static_cast<uint8_t>(CfgNumber(doc.GetChildData()));
  }
  info.rootpwd = DecodeStoredPassword(info.rootdn, info.rootpwd);
  return true;
}

std::string CSystemCfg::GetGreeting() {
  CXmlDB& doc = document;
  doc.ResetPos();
  if (!doc.FindElem("database") || !doc.IntoElem()) return std::string();
  if (!doc.FindElem("advanced") || !doc.IntoElem()) return std::string();
  if (!doc.FindElem("parameter")) return std::string();
  doc.ResetChildPos();
  if (doc.FindChildElem("greeting")) return doc.GetChildData();
  doc.ResetChildPos();
  if (doc.FindChildElem("servicebanner")) return doc.GetChildData();
  return std::string();
}

bool CSystemCfg::TurnOnSendAuth() {
  CXmlDB& doc = document;
  doc.ResetPos();
  if (!doc.FindElem("database") || !doc.IntoElem()) return false;
  if (!doc.FindElem("smtpoption") || !doc.IntoElem()) return false;
  if (!doc.FindElem("option")) return false;
  doc.ResetChildPos();
  if (doc.FindChildElem("sendauth")) doc.SetChildData("1");
  return true;
}

bool CSystemCfg::EditSmtpOptions(const std::string& address) {
  if (!TurnOnSendAuth()) return false;
  if (address.empty()) return true;
  CXmlDB& doc = document;
  doc.ResetChildPos();
  if (doc.FindChildElem("bouncemailaddress")) doc.SetChildData(address.c_str());
  return true;
}

bool CSystemCfg::SetSmtpOptions(const std::string& address) {
  if (address.empty()) return false;
  return EditSmtpOptions(address) && Save();
}

bool WriteSmtpOptions(const std::string& address) {
  if (address.empty()) return false;
  CSystemCfg cfg(false);
  return cfg.SetSmtpOptions(address);
}
