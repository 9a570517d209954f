/*
 * Keeps one parsed copy of each configuration file per process and gives callers their own copies
 * of it. A load copies the cached document under the section, compares the file's stamp on disk
 * with the cached one, and reads the file when that copy cannot be used; a save writes the file
 * first and then replaces the cached copy. The helpers at the end turn field text into bounded
 * numbers and cut strings.
 */
#include "maildata/Cfg.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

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

// With "adminuser" as requiredChild a document whose database element is empty fails; with null
// the same document passes.
bool IsValidConfigDocument(CXmlDB& doc, const char* requiredChild) {
  if (doc.GetDoc().empty() || !doc.IsWellFormed()) return false;
  doc.ResetPos();
  bool valid = doc.FindElem("database");
  if (valid && requiredChild) valid = doc.IntoElem() && doc.FindElem(requiredChild);
  doc.ResetPos();
  return valid;
}

bool LoadConfigFile(ConfigFileCache& cache, const std::string& path, CXmlDB& document,
                    bool& reloaded, bool force, std::string* problem) {
  if (problem) problem->clear();
  FileStamp candidate;
  bool samePath;
  cache.section.Lock();
  samePath = cache.path == path;
  if (samePath) {
    // Document and stamp are copied in one hold of the section, so a store by another thread
    // cannot pair an old document with a new stamp.
    document.CopyFrom(cache.document);
    candidate = cache.stamp;
  }
  cache.section.Unlock();
  // The cached copy belongs to another folder's file: nothing to fall back on.
  if (!samePath) document.SetDoc("");

  bool mustRead = force || !samePath || !candidate.IsSet();
  if (!mustRead) {
    FileStamp now;
    // A file whose stamp cannot be read counts as changed, so the read below decides what happens.
    mustRead = !GetFileStamp(path, &now) || now != candidate;
  }
  if (!mustRead && IsValidConfigDocument(document, cache.kind.requiredChild)) return true;

  reloaded = true;
  std::string text;
  FileStamp stamp;
  bool opened;
  int readError = 0;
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
    // errno is picked up before the guard's destructor runs, since releasing the lock may
    // overwrite it.
    if (!opened) readError = errno;
  }
  // What keeps a file that is there from being used; the caller decides what that means.
  auto note = [&](CXmlDB& parsed) {
    if (!problem) return;
    if (!opened) {
      if (readError != ENOENT) *problem = std::strerror(readError != 0 ? readError : EIO);
    } else if (parsed.GetDoc().empty()) {
      *problem = "the file is empty";
    } else if (!parsed.IsWellFormed()) {
      *problem = parsed.GetError().empty() ? "the file is not well-formed" : parsed.GetError();
    } else if (!IsValidConfigDocument(parsed, nullptr)) {
      *problem = "its root element is not \"database\"";
    }
  };

  if (cache.kind.loadIntoMember) {
    // If the file did not open, document still holds the cached copy, or is empty when the cache
    // belongs to another path; the test below then passes only for the former.
    if (opened) document.SetDoc(std::move(text));
    note(document);
    bool ok = !document.GetDoc().empty() && document.IsWellFormed();
    if (ok) {
      cache.section.Lock();
      cache.document.CopyFrom(document);
      cache.path = path;
      // After a failed open the old stamp stays, because the document still stands for that
      // version.
      if (opened) cache.stamp = stamp;
      cache.section.Unlock();
    }
    return ok;
  }

  CXmlDB parsed;
  if (!opened || text.empty()) {
    note(parsed);
    return false;
  }
  const bool wellFormed = parsed.SetDoc(std::move(text));
  note(parsed);
  if (!wellFormed) return false;
  cache.section.Lock();
  // Only a well-formed document gets here, so a damaged file leaves the cached copy as it was.
  cache.document = std::move(parsed);
  cache.path = path;
  cache.stamp = stamp;
  document.CopyFrom(cache.document);
  cache.section.Unlock();
  return true;
}

bool SaveConfigFile(ConfigFileCache& cache, const std::string& path, const CXmlDB& document,
                    std::string* why) {
  if (why) why->clear();
  const std::string& text = document.GetDoc();
  if (text.empty()) {
    if (why) *why = "there is no document to save";
    return false;
  }
  FileStamp stamp;
  {
    CMyMutexGuard guard(&cache.fileLock);
    if (!guard.Locked()) {
      if (why) *why = std::string("the lock of ") + cache.kind.fileName + " cannot be taken";
      return false;
    }
    if (!WriteFileWithBackup(path, text, true, &stamp, why)) return false;
  }
  // Reached only after the write succeeded: a failed save leaves the cache standing for the
  // earlier version.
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
    // Tested before multiplying, because signed overflow is undefined. 922337203685477580 can
    // still take a 7, but an 8 ends the loop at LLONG_MAX, or at -LLONG_MAX after a minus sign.
    if (value > (LLONG_MAX - digit) / 10) {
      value = LLONG_MAX;
      break;
    }
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

// "3000000000" gives 2147483647 instead of wrapping to a negative number.
int32_t CfgInt32(const std::string& text) {
  long long v = CfgNumber(text);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Steps back while the first byte to be dropped is a continuation byte. For the bytes 61 C3 A9 and
// a limit of 2, A9 is one and C3 is not, so n becomes 1 and only 61 is kept.
std::string CfgCut(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

bool CfgSameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }
