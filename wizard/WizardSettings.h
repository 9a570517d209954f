// The wizard's process-wide record, gathered once when the dialog opens and read by every
// step of the set-up run.
#pragma once

#include <functional>
#include <string>

struct WizardSettings {
  std::string programFolder;  // the server's folder, ending in "/"
  std::string language = "english";
  std::string localAddress = "127.0.0.1";
  std::string systemName = "Velmora Mail Server";
  std::string version = "7.4(Build 0512) x64";
  std::string companyName;
  std::string logoBitmap;    // relative to programFolder
  std::string wizardBitmap;  // relative to programFolder
  std::string greeting;
  std::string primaryDomain;  // also written by the first-domain step
  // Why data/system.cfg, which exists, could not be read ("" when it was read or is
  // missing); while set no back end is selected and no database opened.
  std::string systemCfgProblem;
};

// The one record of the process.
WizardSettings& TheWizardSettings();

// Fills the record: program folder, language, local address, branding, the database back
// end and greeting of system.cfg, the primary domain. Also points the mail data library
// and the weak-password test at the program folder.
void LoadWizardSettings();
// The part of it that reads system.cfg: the back end and the greeting, then the primary
// domain from the database. A system.cfg that exists but cannot be read leaves the back end
// unselected and the database unopened, the greeting the system name and the primary domain
// empty, and its reason in systemCfgProblem; false then. A missing file selects SQLite.
bool LoadWizardConfiguration();

// The server's folder: the registry value "ProgPath" when set, else the folder of the
// executable; with one final "/" ("" stays "").
std::string WizardProgramFolder(const std::string& progPath, const std::string& executablePath);
// The registry value "Language" when it is a plain name ([A-Za-z0-9_-], 1 to 32
// characters), else "english": the name becomes part of a file path.
std::string WizardLanguage(const std::string& registryValue);

// The first IPv4 address of this machine's host name in dotted form; "" when the name
// does not resolve.
std::string GetLocalAddress();
// Tests give the host name that GetLocalAddress resolves (an empty function: the real one).
void SetLocalHostNameSource(std::function<std::string()> source);

// [Config] of programFolder + "config/config.ini" into the branding fields, each with its
// default when the file or the key is missing.
void LoadWizardBranding();

// A branding or picture file name of the server's folder (backslashes of Windows-style
// names become "/"); an absolute name stays as it is.
std::string WizardFilePath(const std::string& relative);

// The default company text: the machine registry value "CompanyName" under the server's key,
// else "Sorrel Velmora".
std::string DefaultCompanyName();
