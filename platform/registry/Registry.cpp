#include "platform/registry/Registry.h"
#include "platform/system/FileWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

struct Key {
  std::string path;  // canonical: components joined by "\", no Wow6432Node
  std::vector<RegValue> values;
};
using Hive = std::vector<Key>;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// "SOFTWARE\\Wow6432Node\\X\\" -> "SOFTWARE\X": empty parts and the 32-bit view dropped.
std::string CanonicalKey(std::string_view key) {
  std::string out;
  std::size_t i = 0;
  while (i <= key.size()) {
    std::size_t j = key.find('\\', i);
    if (j == std::string_view::npos) j = key.size();
    std::string_view part = key.substr(i, j - i);
    if (!part.empty() && !SameName(part, "Wow6432Node")) {
      if (!out.empty()) out.push_back('\\');
      out.append(part);
    }
    i = j + 1;
  }
  return out;
}

std::string Escape(std::string_view s, bool isKey) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    bool esc = c < 0x20 || c == 0x7F || c == '%' || c == '=' || (isKey && (c == '[' || c == ']'));
    if (esc) {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      int h = HexVal(s[i + 1]), l = HexVal(s[i + 2]);
      if (h >= 0 && l >= 0) {
        out.push_back(static_cast<char>(h * 16 + l));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::string EnvDir(const char* var) {
  const char* v = std::getenv(var);
  return (v && *v) ? std::string(v) : std::string();
}

std::string UserDir() {
  std::string d = EnvDir("VELMORA_REGISTRY_USER_DIR");
  if (!d.empty()) return d;
  d = EnvDir("XDG_CONFIG_HOME");
  if (d.empty()) {
    std::string home = EnvDir("HOME");
    d = (home.empty() ? std::string("/tmp") : home) + "/.config";
  }
  return d + "/velmora";
}

std::string MachineDir() {
  std::string d = EnvDir("VELMORA_REGISTRY_MACHINE_DIR");
  return d.empty() ? std::string("/var/lib/velmora/registry") : d;
}

bool MakeDirs(const std::string& dir, mode_t mode) {
  if (dir.empty()) return false;
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash), mode))
    return false;
  return mkdir(dir.c_str(), mode) == 0 || errno == EEXIST;
}

mode_t HiveMode(RegHive hive) { return hive == RegHive::CurrentUser ? 0600 : 0644; }
FileAccess HiveAccess(RegHive hive) {
  return hive == RegHive::CurrentUser ? FileAccess::Private : FileAccess::Readable;
}

// Reads and parses the hive file; a missing file is an empty hive.
bool LoadHive(const std::string& path, Hive& hive) {
  hive.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  Key* cur = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string_view line(text.data() + pos, nl - pos);
    pos = nl + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      hive.push_back(Key{CanonicalKey(Unescape(line.substr(1, line.size() - 2))), {}});
      cur = &hive.back();
      continue;
    }
    std::size_t eq = line.find('=');
    if (!cur || eq == std::string_view::npos) continue;
    RegValue v;
    v.name = Unescape(line.substr(0, eq));
    std::string_view rest = line.substr(eq + 1);
    if (rest.substr(0, 3) == "sz:") {
      v.type = RegType::String;
      v.text = Unescape(rest.substr(3));
    } else if (rest.substr(0, 6) == "dword:") {
      v.type = RegType::Dword;
      v.dword = static_cast<std::uint32_t>(
          std::strtoul(std::string(rest.substr(6)).c_str(), nullptr, 10));
    } else {
      continue;
    }
    cur->values.push_back(std::move(v));
  }
  return true;
}

std::string Serialize(const Hive& hive) {
  std::string out = "# Velmora registry hive\n";
  for (const Key& k : hive) {
    out += '[';
    out += Escape(k.path, true);
    out += "]\n";
    for (const RegValue& v : k.values) {
      out += Escape(v.name, false);
      if (v.type == RegType::Dword) {
        out += "=dword:";
        out += std::to_string(v.dword);
      } else {
        out += "=sz:";
        out += Escape(v.text, false);
      }
      out += '\n';
    }
  }
  return out;
}

// Through the one file writer: a new file under a random name beside the hive, renamed over
// it once on disk, so nothing planted beside the hive is opened or written through.
bool StoreHive(const std::string& path, FileAccess access, const Hive& hive) {
  return WriteFileReplacing(path, Serialize(hive), access);
}

Key* FindKey(Hive& hive, const std::string& canon) {
  for (Key& k : hive)
    if (SameName(k.path, canon)) return &k;
  return nullptr;
}

Key& EnsureKey(Hive& hive, const std::string& canon) {
  if (Key* k = FindKey(hive, canon)) return *k;
  // Parents first, so enumeration finds them.
  std::size_t slash = canon.find_last_of('\\');
  if (slash != std::string::npos) EnsureKey(hive, canon.substr(0, slash));
  hive.push_back(Key{canon, {}});
  return hive.back();
}

RegValue* FindValue(Key& k, std::string_view name) {
  for (RegValue& v : k.values)
    if (SameName(v.name, name)) return &v;
  return nullptr;
}

bool IsUnder(const std::string& path, const std::string& parent) {
  return path.size() > parent.size() && path[parent.size()] == '\\' &&
         SameName(std::string_view(path).substr(0, parent.size()), parent);
}

class Editor : public RegEditor {
 public:
  explicit Editor(Hive& h) : hive_(h) {}
  void CreateKey(std::string_view key) override {
    std::string c = CanonicalKey(key);
    if (!c.empty()) EnsureKey(hive_, c);
  }
  void WriteString(std::string_view key, std::string_view name, std::string_view value) override {
    RegValue v;
    v.name = std::string(name);
    v.type = RegType::String;
    v.text = std::string(value);
    Put(key, std::move(v));
  }
  void WriteDword(std::string_view key, std::string_view name, std::uint32_t value) override {
    RegValue v;
    v.name = std::string(name);
    v.type = RegType::Dword;
    v.dword = value;
    Put(key, std::move(v));
  }
  void DeleteValue(std::string_view key, std::string_view name) override {
    Key* k = FindKey(hive_, CanonicalKey(key));
    if (!k) return;
    std::erase_if(k->values, [&](const RegValue& v) { return SameName(v.name, name); });
  }
  void DeleteKeyTree(std::string_view key) override {
    std::string c = CanonicalKey(key);
    if (c.empty()) return;  // never the hive's root
    std::erase_if(hive_, [&](const Key& k) { return SameName(k.path, c) || IsUnder(k.path, c); });
  }
  bool failed = false;

 private:
  void Put(std::string_view key, RegValue v) {
    std::string c = CanonicalKey(key);
    if (c.empty()) {
      failed = true;
      return;
    }
    Key& k = EnsureKey(hive_, c);
    if (RegValue* old = FindValue(k, v.name)) {
      v.name = old->name;  // keep the spelling it was created with
      *old = std::move(v);
    } else {
      k.values.push_back(std::move(v));
    }
  }
  Hive& hive_;
};

bool LoadFor(RegHive hive, Hive& h) { return LoadHive(RegistryHivePath(hive), h); }

}  // namespace

namespace {
std::atomic<std::uint64_t> g_writeCount{0};
}  // namespace

std::uint64_t RegWriteCount() { return g_writeCount.load(std::memory_order_acquire); }

std::string RegistryHivePath(RegHive hive) {
  switch (hive) {
    case RegHive::CurrentUser: return UserDir() + "/user.reg";
    case RegHive::LocalMachine: return MachineDir() + "/machine.reg";
    case RegHive::ClassesRoot: return MachineDir() + "/classes.reg";
  }
  return {};
}

bool RegEdit(RegHive hive, const std::function<void(RegEditor&)>& edit) {
  const std::string path = RegistryHivePath(hive);
  const std::string dir = path.substr(0, path.find_last_of('/'));
  if (!MakeDirs(dir, hive == RegHive::CurrentUser ? 0700 : 0755)) return false;
  const mode_t mode = HiveMode(hive);
  int lfd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
  if (lfd < 0) return false;
  while (flock(lfd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(lfd);
      return false;
    }
  }
  Hive h;
  bool ok = LoadHive(path, h);
  if (ok) {
    Editor e(h);
    edit(e);
    ok = !e.failed && StoreHive(path, HiveAccess(hive), h);
  }
  g_writeCount.fetch_add(1, std::memory_order_release);
  flock(lfd, LOCK_UN);
  close(lfd);
  return ok;
}

std::optional<RegValue> RegReadValue(RegHive hive, std::string_view key, std::string_view name) {
  Hive h;
  if (!LoadFor(hive, h)) return std::nullopt;
  Key* k = FindKey(h, CanonicalKey(key));
  if (!k) return std::nullopt;
  RegValue* v = FindValue(*k, name);
  if (!v) return std::nullopt;
  return std::move(*v);
}

bool RegReadString(RegHive hive, std::string_view key, std::string_view name, std::string& out) {
  auto v = RegReadValue(hive, key, name);
  if (!v || v->type != RegType::String) return false;
  out = std::move(v->text);
  return true;
}

bool RegReadDword(RegHive hive, std::string_view key, std::string_view name, std::uint32_t& out) {
  auto v = RegReadValue(hive, key, name);
  if (!v || v->type != RegType::Dword) return false;
  out = v->dword;
  return true;
}

bool RegKeyExists(RegHive hive, std::string_view key) {
  Hive h;
  std::string c = CanonicalKey(key);
  if (!LoadFor(hive, h)) return false;
  if (c.empty()) return true;
  for (const Key& k : h)
    if (SameName(k.path, c) || IsUnder(k.path, c)) return true;
  return false;
}

std::vector<std::string> RegEnumSubKeys(RegHive hive, std::string_view key) {
  std::vector<std::string> out;
  Hive h;
  if (!LoadFor(hive, h)) return out;
  std::string c = CanonicalKey(key);
  for (const Key& k : h) {
    std::string_view rest;
    if (c.empty())
      rest = k.path;
    else if (IsUnder(k.path, c))
      rest = std::string_view(k.path).substr(c.size() + 1);
    else
      continue;
    // A key written by hand may lack its parents: name the child on the way down.
    std::string child(rest.substr(0, rest.find('\\')));
    if (child.empty()) continue;
    bool seen = false;
    for (const std::string& o : out) seen = seen || SameName(o, child);
    if (!seen) out.push_back(std::move(child));
  }
  return out;
}

std::vector<RegValue> RegEnumValues(RegHive hive, std::string_view key) {
  Hive h;
  if (!LoadFor(hive, h)) return {};
  Key* k = FindKey(h, CanonicalKey(key));
  return k ? std::move(k->values) : std::vector<RegValue>{};
}

bool RegCreateKey(RegHive hive, std::string_view key) {
  if (CanonicalKey(key).empty()) return false;
  return RegEdit(hive, [&](RegEditor& e) { e.CreateKey(key); });
}

bool RegWriteString(RegHive hive, std::string_view key, std::string_view name,
                    std::string_view value) {
  return RegEdit(hive, [&](RegEditor& e) { e.WriteString(key, name, value); });
}

bool RegWriteDword(RegHive hive, std::string_view key, std::string_view name, std::uint32_t value) {
  return RegEdit(hive, [&](RegEditor& e) { e.WriteDword(key, name, value); });
}

bool RegDeleteValue(RegHive hive, std::string_view key, std::string_view name) {
  return RegEdit(hive, [&](RegEditor& e) { e.DeleteValue(key, name); });
}

bool RegDeleteKeyTree(RegHive hive, std::string_view key) {
  if (CanonicalKey(key).empty()) return false;
  return RegEdit(hive, [&](RegEditor& e) { e.DeleteKeyTree(key); });
}

std::uint64_t RegHiveStamp(RegHive hive) {
  struct stat st;
  if (stat(RegistryHivePath(hive).c_str(), &st) != 0) return 0;
  std::uint64_t s = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000ull +
                    static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
  s ^= static_cast<std::uint64_t>(st.st_ino) * 0x9E3779B97F4A7C15ull;
  s ^= static_cast<std::uint64_t>(st.st_size) << 17;
  return s == 0 ? 1 : s;
}

}  // namespace platform
