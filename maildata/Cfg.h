#pragma once
// Base of the configuration file classes and the process-wide cache of each file.
//
// An object lives for one call: its constructor loads the file (or copies the cached
// document), the caller reads or edits the member document, Save writes it back.
// The cache of a file is shared by every object of the process; a load copies the cached
// document and reads the disk only when the file is no longer the version the cache holds
// (modification time to the nanosecond, size and inode differ), when the cached copy fails
// its validity test, or when the caller forces it. Reads and writes of the file happen under
// its named mutex "SorrelVelmoraServer_" + file name; the cache under its own section; the
// two are never taken in the other order.

#include <string>

#include "maildata/DataFiles.h"
#include "maildata/MutexSection.h"
#include "shared/lock/Mutex.h"
#include "shared/markup/XmlDB.h"

// How a file's load decides and stores; one per configuration file.
struct ConfigFileKind {
  const char* fileName;       // "system.cfg"
  const char* requiredChild;  // child the root "database" must hold to count as valid, or null
  // True: the file is read and parsed into the member document, and a file that cannot be
  // opened leaves the (valid) cached copy in use. False: the file's text is parsed straight
  // into the cache, and a file that cannot be read is a failed load.
  bool loadIntoMember;
};

struct ConfigFileCache {
  explicit ConfigFileCache(const ConfigFileKind& kind);
  ConfigFileCache(const ConfigFileCache&) = delete;
  ConfigFileCache& operator=(const ConfigFileCache&) = delete;

  const ConfigFileKind& kind;
  CXmlDB document;        // last document read from the file or saved to it
  std::string path;       // the file that document came from
  FileStamp stamp;        // the version of the file document stands for
  CMutexHandle fileLock;  // between processes, around every read and write of the file
  CMutexSection section;  // guards document, path and stamp
};

// The caches of the three files (made on first use, kept for the life of the process).
ConfigFileCache& SystemCfgCache();
ConfigFileCache& ServiceCfgCache();
ConfigFileCache& AdminUserCache();

// The shared load and save of every configuration file class. problem (when given) is
// emptied, and after a load receives why a file that exists could not be used: the system's
// reason when it cannot be read, "the file is empty", the parser's reason, or that its root
// element is not "database" (a missing file is no problem: its defaults apply). why (when
// given) receives the reason a save failed.
bool LoadConfigFile(ConfigFileCache& cache, const std::string& path, CXmlDB& document,
                    bool& reloaded, bool force, std::string* problem = nullptr);
bool SaveConfigFile(ConfigFileCache& cache, const std::string& path, const CXmlDB& document,
                    std::string* why = nullptr);

// True when doc is well-formed with the root "database" holding requiredChild (when given).
// Leaves the positions reset.
bool IsValidConfigDocument(CXmlDB& doc, const char* requiredChild);

class CCfg {
 public:
  virtual ~CCfg();
  virtual bool Load(bool force) = 0;
  virtual bool Save() = 0;
  virtual bool WasReloaded() = 0;
  virtual CXmlDB* GetDocument() = 0;

  const std::string& GetPath() const { return path; }
  // Why the last load could not use a file that exists ("" when it was read or is missing);
  // see LoadConfigFile.
  const std::string& LoadProblem() const { return loadProblem; }
  // Why the last save failed ("" after a save that worked).
  const std::string& SaveProblem() const { return saveProblem; }

 protected:
  CCfg() = default;
  std::string path;
  CXmlDB document;
  bool reloaded = false;
  std::string loadProblem;
  std::string saveProblem;
};

// Numbers in the configuration files: leading blanks, an optional sign, digits up to the
// first other character; 0 without digits.
long long CfgNumber(const std::string& text);
// The same as a signed 32-bit value (clamped).
int32_t CfgInt32(const std::string& text);
// text cut to at most maxBytes bytes, never inside a UTF-8 sequence.
std::string CfgCut(const std::string& text, size_t maxBytes);
// ASCII comparison without regard to case.
bool CfgSameName(const std::string& a, const char* b);
