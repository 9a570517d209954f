#include "wizard/WizardSettings.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "maildata/DBSql.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/SystemCfg.h"
#include "platform/registry/Registry.h"
#include "shared/util/IniFile.h"
#include "shared/util/PasswordStrength.h"

namespace {

const char kServerKey[] = "SOFTWARE\\Sorrel Velmora\\Server";

std::function<std::string()>& HostNameSource() {
  static std::function<std::string()> source;
  return source;
}

std::string ReadServerValue(const char* name) {
  std::string value;
  if (!platform::RegReadString(platform::HKEY_LOCAL_MACHINE, kServerKey, name, value)) return {};
  return value;
}

std::string ExecutablePath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

// At most chars characters, never cutting a UTF-8 sequence.
std::string CutChars(std::string s, size_t chars) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (count == chars) {
      s.resize(i);
      break;
    }
    ++count;
  }
  return s;
}

}  // namespace

WizardSettings& TheWizardSettings() {
  static WizardSettings settings;
  return settings;
}

std::string WizardProgramFolder(const std::string& progPath, const std::string& executablePath) {
  std::string folder = progPath;
  if (folder.empty()) {
    size_t slash = executablePath.rfind('/');
    folder = slash == std::string::npos ? std::string() : executablePath.substr(0, slash);
    if (slash == 0) folder = "/";
  }
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string WizardLanguage(const std::string& value) {
  if (value.empty() || value.size() > 32) return "english";
  for (char c : value) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) return "english";
  }
  return value;
}

void SetLocalHostNameSource(std::function<std::string()> source) {
  HostNameSource() = std::move(source);
}

std::string GetLocalAddress() {
  std::string host;
  if (HostNameSource()) {
    host = HostNameSource()();
  } else {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    host = name;
  }
  if (host.empty()) return {};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return {};
  std::string address;
  char text[INET_ADDRSTRLEN] = {};
  auto* in = reinterpret_cast<sockaddr_in*>(found->ai_addr);
  if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) address = text;
  freeaddrinfo(found);
  return address;
}

std::string DefaultCompanyName() {
  std::string v = ReadServerValue("CompanyName");
  return v.empty() ? std::string("Sorrel Velmora") : v;
}

std::string WizardFilePath(const std::string& relative) {
  std::string r = relative;
  for (char& c : r)
    if (c == '\\') c = '/';
  if (!r.empty() && r[0] == '/') return r;
  return TheWizardSettings().programFolder + r;
}

void LoadWizardBranding() {
  WizardSettings& s = TheWizardSettings();
  const WizardSettings defaults;
  s.systemName = defaults.systemName;
  s.version = defaults.version;
  s.companyName = DefaultCompanyName();
  s.logoBitmap.clear();
  s.wizardBitmap.clear();
  const std::string path = s.programFolder + "config/config.ini";
  if (!IniFileExists(path)) return;
  s.systemName = ReadIniString(path, "Config", "systemname", s.systemName, 128);
  s.version = ReadIniString(path, "Config", "version", s.version, 32);
  s.companyName = ReadIniString(path, "Config", "companyname", s.companyName, 128);
  s.logoBitmap = ReadIniString(path, "Config", "logobmp", "", 128);
  s.wizardBitmap = ReadIniString(path, "Config", "inittoolbmp", "", 128);
}

void LoadWizardSettings() {
  WizardSettings& s = TheWizardSettings();
  s.programFolder = WizardProgramFolder(ReadServerValue("ProgPath"), ExecutablePath());
  s.language = WizardLanguage(ReadServerValue("Language"));
  s.localAddress = GetLocalAddress();
  if (s.localAddress.empty()) s.localAddress = "127.0.0.1";
  LoadWizardBranding();

  // The mail data library and the weak-password list work on the same folder.
  SetProgramDirectory(s.programFolder);
  SetWeakPasswordProgramFolder(s.programFolder);

  LoadWizardConfiguration();
}

bool LoadWizardConfiguration() {
  WizardSettings& s = TheWizardSettings();
  std::string greeting;
  {
    CSystemCfg cfg(false);
    s.systemCfgProblem = cfg.LoadProblem();
    if (s.systemCfgProblem.empty()) {
      DbOption option;
      cfg.GetDbOption(option);
      SelectDbBackend(option);
      greeting = cfg.GetGreeting();
    }
  }
  greeting = CutChars(greeting, 127);
  s.greeting = greeting.empty() ? s.systemName : greeting;

  // A damaged file may name a server database: SQLite must not be made in its place.
  s.primaryDomain.clear();
  if (s.systemCfgProblem.empty()) {
    CDomainDB domains;
    s.primaryDomain = CutChars(domains.GetPrimaryDomain(), 127);
  }
  SetPrimaryDomainName(s.primaryDomain);
  return s.systemCfgProblem.empty();
}
