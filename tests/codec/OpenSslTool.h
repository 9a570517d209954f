#pragma once
// Test vectors computed by the openssl command, outside the project's code.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace openssl_tool {

inline std::string Run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// A file holding bytes, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-ossl-XXXXXX").string();
    int fd = mkstemp(tmpl.data());
    if (fd >= 0) close(fd);
    path_ = tmpl;
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

// "openssl dgst -<alg>" of the bytes, as lowercase hex.
inline std::string Digest(const std::string& alg, const std::string& bytes) {
  TempFile f(bytes);
  std::string out = Run("openssl dgst -" + alg + " -r " + Quote(f.Path()));
  return out.substr(0, out.find(' '));
}

inline std::string Passwd1(const std::string& password, const std::string& salt) {
  TempFile f(password + "\n");
  return Run("openssl passwd -1 -salt " + Quote(salt) + " -in " + Quote(f.Path()));
}

inline std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string o;
  for (unsigned char c : bytes) {
    o += d[c >> 4];
    o += d[c & 15];
  }
  return o;
}

// AES-128-CBC with key = iv = the 16 given bytes; Base64 on one line.
inline std::string EncryptBase64(const std::string& plain, const std::string& key16) {
  TempFile f(plain);
  return Run("openssl enc -aes-128-cbc -K " + Hex(key16) + " -iv " + Hex(key16) + " -a -A -in " +
             Quote(f.Path()));
}

// The plain bytes, or "<failed>" when openssl refuses (bad padding).
inline std::string DecryptBase64(const std::string& base64, const std::string& key16) {
  TempFile f(base64 + "\n");
  TempFile out("");
  std::string cmd = "openssl enc -d -aes-128-cbc -K " + Hex(key16) + " -iv " + Hex(key16) +
                    " -a -A -in " + Quote(f.Path()) + " -out " + Quote(out.Path()) +
                    " 2>/dev/null && echo ok";
  if (Run(cmd) != "ok") return "<failed>";
  std::ifstream in(out.Path(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace openssl_tool
