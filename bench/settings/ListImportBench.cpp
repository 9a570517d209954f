// Importing a 200,000-line address list (one line in ten a case variant of an earlier one)
// into the sorted, validating list model, against `sort -f -u` of the same file in the same
// run. Target: within 2x.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "admin/shell/SettingsText.h"
#include "bench/support/Paired.h"
#include "shared/util/Validators.h"

int main() {
  namespace fs = std::filesystem;
  const fs::path file =
      fs::temp_directory_path() / ("velmora-list-bench-" + std::to_string(getpid()) + ".txt");
  {
    std::mt19937 rng(11);
    std::vector<std::string> lines;
    lines.reserve(200000);
    for (size_t i = 0; i < 200000; ++i) {
      if (i % 10 == 9) {
        std::string v = lines[rng() % lines.size()];
        for (auto& c : v)
          if (rng() % 2) c = char(std::toupper(static_cast<unsigned char>(c)));
        lines.push_back(v);
      } else {
        lines.push_back("host" + std::to_string(rng()) + ".d" + std::to_string(i % 997) +
                        ".example.com");
      }
    }
    std::ofstream out(file, std::ios::binary);
    for (const auto& l : lines) out << l << "\r\n";
  }
  size_t imported = 0;
  auto ours = [&] {
    std::vector<std::wstring> lines;
    ReadListFile(file.wstring(), lines);
    StringListOptions o;
    o.validate = [](const std::wstring& t) { return IsValidDomainList(t) ? 0 : 62898; };
    StringListModel m(o);
    imported = m.Import(lines);
    (void)m.Items();
  };
  const std::string cmd = "sort -f -u " + file.string() + " > /dev/null";
  auto peer = [&] {
    if (std::system(cmd.c_str()) != 0) std::abort();
  };
  auto r = bench::RunPaired("import 200,000 lines vs sort -f -u", ours, peer, 2.0, 5);
  std::printf("entries imported: %zu\n", imported);
  fs::remove(file);
  return r.meetsTarget ? 0 : 1;
}
