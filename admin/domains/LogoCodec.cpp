#include "admin/domains/LogoCodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "shared/util/Base64.h"

namespace {
// A logo is a small picture; anything far larger is not one.
constexpr std::uintmax_t kMaxLogoBytes = 16u << 20;
}  // namespace

std::string LogoTypeOfPath(const std::string& path) {
  std::string type = "jpg";
  if (std::size_t dot = path.rfind('.'); dot != std::string::npos) type = path.substr(dot + 1);
  for (char& c : type) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (type == "jpe" || type == "jpeg") type = "jpg";
  return type == "jpg" || type == "png" || type == "gif" ? type : std::string();
}

std::string EncodeLogoFile(const std::string& path, std::uint64_t now) {
  std::string type = LogoTypeOfPath(path);
  if (type.empty()) return {};
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size == 0 || size > kMaxLogoBytes) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string b64 = Base64Encode(bytes, false);
  if (b64.empty()) return {};
  return type + ":" + std::to_string(now) + ":" + b64;
}

bool DecodeLogoValue(const std::string& value, std::string& type, std::string& bytes) {
  type.clear();
  bytes.clear();
  std::size_t first = value.find(':');
  if (first == std::string::npos) return false;
  std::string t = value.substr(0, first);
  if (t != "jpg" && t != "png" && t != "gif") return false;
  std::size_t second = value.find(':', first + 1);
  if (second == std::string::npos) return false;
  bytes = Base64DecodeToString(value.substr(second + 1));
  if (bytes.empty()) return false;
  type = t;
  return true;
}

bool CLogoTempFile::Write(const std::string& type, const std::string& bytes) {
  Remove();
  if (bytes.empty()) return false;
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) return false;
  std::string name = (dir / ("velmora-logo-XXXXXX." + type)).string();
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  int fd = mkstemps(buf.data(), int(type.size() + 1));  // creates the file with mode 0600
  if (fd < 0) return false;
  fchmod(fd, S_IRUSR | S_IWUSR);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= std::size_t(n);
  }
  if (::close(fd) != 0) ok = false;
  path_ = buf.data();
  if (!ok) Remove();
  return ok;
}

void CLogoTempFile::Remove() {
  if (path_.empty()) return;
  std::remove(path_.c_str());
  path_.clear();
}
