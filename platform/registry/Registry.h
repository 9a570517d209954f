#pragma once
// Stand-in for the Windows registry: one file per hive.
//
//   HKEY_CURRENT_USER   $VELMORA_REGISTRY_USER_DIR/user.reg, default
//                       $XDG_CONFIG_HOME/velmora/user.reg (~/.config/velmora); mode 0600
//   HKEY_LOCAL_MACHINE  $VELMORA_REGISTRY_MACHINE_DIR/machine.reg, default
//                       /var/lib/velmora/registry/machine.reg
//   HKEY_CLASSES_ROOT   classes.reg beside the machine hive
//
// Keys are paths with backslashes as Windows writes them ("SOFTWARE\Sorrel Velmora\Admin");
// key and value names compare without regard to case; "SOFTWARE\Wow6432Node\..." is the
// same key as "SOFTWARE\...". Values are REG_SZ (UTF-8 text) or REG_DWORD. The empty value
// name is the key's default value.
//
// Every change locks the hive (flock on "<hive file>.lock"), reads it afresh, applies the
// change and replaces the file atomically (temporary file, fsync, rename), so writers in
// several processes never lose each other's values. Readers read the current file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegHive { CurrentUser, LocalMachine, ClassesRoot };
inline constexpr RegHive HKEY_CURRENT_USER = RegHive::CurrentUser;
inline constexpr RegHive HKEY_LOCAL_MACHINE = RegHive::LocalMachine;
inline constexpr RegHive HKEY_CLASSES_ROOT = RegHive::ClassesRoot;

enum class RegType : std::uint32_t { String = 1, Dword = 4 };
inline constexpr RegType REG_SZ = RegType::String;
inline constexpr RegType REG_DWORD = RegType::Dword;

struct RegValue {
  std::string name;
  RegType type = RegType::String;
  std::string text;         // REG_SZ
  std::uint32_t dword = 0;  // REG_DWORD
};

// The file that holds a hive (the folders are read from the environment on every call).
std::string RegistryHivePath(RegHive hive);

// Reading. False/nullopt when the key or value is missing, the type differs, or the hive
// file cannot be read.
std::optional<RegValue> RegReadValue(RegHive hive, std::string_view key, std::string_view name);
bool RegReadString(RegHive hive, std::string_view key, std::string_view name, std::string& out);
bool RegReadDword(RegHive hive, std::string_view key, std::string_view name, std::uint32_t& out);
bool RegKeyExists(RegHive hive, std::string_view key);
// Names of the direct sub-keys and the values of a key, in the order they were created.
std::vector<std::string> RegEnumSubKeys(RegHive hive, std::string_view key);
std::vector<RegValue> RegEnumValues(RegHive hive, std::string_view key);

// Writing. False when the hive cannot be locked or written; the file is then as it was.
bool RegCreateKey(RegHive hive, std::string_view key);  // with its parents
bool RegWriteString(RegHive hive, std::string_view key, std::string_view name,
                    std::string_view value);
bool RegWriteDword(RegHive hive, std::string_view key, std::string_view name, std::uint32_t value);
// True when the value is gone afterwards (also when it never existed).
bool RegDeleteValue(RegHive hive, std::string_view key, std::string_view name);
// Deletes the key with all its sub-keys and values; true when it is gone afterwards.
bool RegDeleteKeyTree(RegHive hive, std::string_view key);

// Several changes under one lock and one rewrite (a registrar's whole entry).
class RegEditor {
 public:
  virtual ~RegEditor() = default;
  virtual void CreateKey(std::string_view key) = 0;
  virtual void WriteString(std::string_view key, std::string_view name, std::string_view value) = 0;
  virtual void WriteDword(std::string_view key, std::string_view name, std::uint32_t value) = 0;
  virtual void DeleteValue(std::string_view key, std::string_view name) = 0;
  virtual void DeleteKeyTree(std::string_view key) = 0;
};
bool RegEdit(RegHive hive, const std::function<void(RegEditor&)>& edit);

// Changes whenever the hive file is replaced; lets readers cache what they read.
std::uint64_t RegHiveStamp(RegHive hive);
// Counts the hive writes this process made; a cache can skip looking at the file while it
// stays the same (writes of other processes are then seen when it looks next).
std::uint64_t RegWriteCount();

}  // namespace platform
