#include "maildata/Cfg.h"

#include <strings.h>
#include <cctype>
#include <climits>

namespace {

const ConfigFileKind kSystemCfg{"system.cfg", nullptr, true};
const ConfigFileKind kServiceCfg{"service.cfg", nullptr, false};
const ConfigFileKind kAdminUserCfg{"adminuser.cfg", "adminuser", true};

}  // namespace

ConfigFileCache::ConfigFileCache(const ConfigFileKind& k) : kind(k), fileLock(k.fileName) {}

ConfigFileCache& SystemCfgCache() {
  static ConfigFileCache cache(kSystemCfg);
  return cache;
}

ConfigFileCache& ServiceCfgCache() {
  static ConfigFileCache cache(kServiceCfg);
  return cache;
}

ConfigFileCache& AdminUserCache() {
  static ConfigFileCache cache(kAdminUserCfg);
  return cache;
}

bool IsValidConfigDocument(CXmlDB& doc, const char* requiredChild) {
  if (doc.GetDoc().empty() || !doc.IsWellFormed()) return false;
  doc.ResetPos();
  bool valid = doc.FindElem("database");
  if (valid && requiredChild) valid = doc.IntoElem() && doc.FindElem(requiredChild);
  doc.ResetPos();
  return valid;
}

bool LoadConfigFile(ConfigFileCache& cache, const std::string& path, CXmlDB& document,
                    bool& reloaded, bool force) {
  FileStamp candidate;
  bool samePath;
  cache.section.Lock();
  samePath = cache.path == path;
  if (samePath) {
    document.CopyFrom(cache.document);
    candidate = cache.stamp;
  }
  cache.section.Unlock();
  // The cached copy belongs to another folder's file: nothing to fall back on.
  if (!samePath) document.SetDoc("");

  bool mustRead = force || !samePath || !candidate.IsSet();
  if (!mustRead) {
    FileStamp now;
    mustRead = !GetFileStamp(path, &now) || now != candidate;
  }
  if (!mustRead && IsValidConfigDocument(document, cache.kind.requiredChild)) return true;

  reloaded = true;
  std::string text;
  FileStamp stamp;
  bool opened;
  {
    // Saves replace the file atomically, so a read without the mutex (when it cannot be
    // had) still sees one whole version.
    CMyMutexGuard guard(&cache.fileLock);
    if (cache.kind.loadIntoMember) {
      opened = ReadFileBytes(path, text, &stamp);
    } else {
      text = ReadWholeFile(path, &stamp);
      opened = stamp.IsSet();
    }
  }

  if (cache.kind.loadIntoMember) {
    if (opened) document.SetDoc(std::move(text));
    bool ok = !document.GetDoc().empty() && document.IsWellFormed();
    if (ok) {
      cache.section.Lock();
      cache.document.CopyFrom(document);
      cache.path = path;
      if (opened) cache.stamp = stamp;
      cache.section.Unlock();
    }
    return ok;
  }

  if (!opened || text.empty()) return false;
  CXmlDB parsed;
  if (!parsed.SetDoc(std::move(text))) return false;
  cache.section.Lock();
  cache.document = std::move(parsed);
  cache.path = path;
  cache.stamp = stamp;
  document.CopyFrom(cache.document);
  cache.section.Unlock();
  return true;
}

bool SaveConfigFile(ConfigFileCache& cache, const std::string& path, const CXmlDB& document) {
  const std::string& text = document.GetDoc();
  if (text.empty()) return false;
  FileStamp stamp;
  {
    CMyMutexGuard guard(&cache.fileLock);
    if (!guard.Locked()) return false;
    if (!WriteFileWithBackup(path, text, true, &stamp)) return false;
  }
  cache.section.Lock();
  cache.document.CopyFrom(document);
  cache.path = path;
  cache.stamp = stamp;
  cache.section.Unlock();
  return true;
}

CCfg::~CCfg() = default;

long long CfgNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    int digit = text[i] - '0';
    if (value > (LLONG_MAX - digit) / 10) {
      value = LLONG_MAX;
      break;
    }
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

int32_t CfgInt32(const std::string& text) {
  long long v = CfgNumber(text);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

std::string CfgCut(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

bool CfgSameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }
