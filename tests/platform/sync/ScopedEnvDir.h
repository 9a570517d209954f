#pragma once

#include <cstdlib>
#include <filesystem>

// A fresh temporary folder, named in an environment variable for the length of a test.
class ScopedEnvDir {
 public:
  explicit ScopedEnvDir(const char* var) : var_(var) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    char* p = mkdtemp(tmpl.data());
    path_ = p ? p : "";
    setenv(var_, path_.c_str(), 1);
  }
  ~ScopedEnvDir() {
    unsetenv(var_);
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  const char* var_;
  std::string path_;
};
