// Importing a 100,000-line "domainhost.txt" (one line in ten a case variant of an earlier
// one) into the domain delivery rules, against `sort -t, -k1,2 -f -u` of the same file in the
// same run. Target: within 3x.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "admin/shell/SettingsText.h"
#include "admin/transfer/SmtpParaRecords.h"
#include "bench/support/Paired.h"

int main() {
  namespace fs = std::filesystem;
  const fs::path file =
      fs::temp_directory_path() / ("velmora-domainhost-bench-" + std::to_string(getpid()) + ".txt");
  {
    std::mt19937 rng(17);
    std::vector<std::string> lines;
    lines.reserve(100000);
    for (size_t i = 0; i < 100000; ++i) {
      if (i % 10 == 9) {
        std::string v = lines[rng() % lines.size()];
        for (auto& c : v)
          if (rng() % 2) c = char(std::toupper(static_cast<unsigned char>(c)));
        lines.push_back(v);
      } else {
        lines.push_back("d" + std::to_string(rng()) + ".example.com,mx" + std::to_string(i % 97) +
                        ".example.net," + std::to_string(25 + i % 3) + ",bounce@example.com,0,,");
      }
    }
    std::ofstream out(file, std::ios::binary);
    out << "#domain,host,port,mailfrom,auth,user,pass\r\n";
    for (const auto& l : lines) out << l << "\r\n";
  }
  size_t imported = 0;
  auto ours = [&] {
    std::vector<std::wstring> lines;
    ReadListFile(file.wstring(), lines);
    std::vector<DomainDeliveryRule> rules;
    imported = ImportDomainHostLines(lines, rules);
  };
  const std::string cmd = "sort -t, -k1,2 -f -u " + file.string() + " > /dev/null";
  auto peer = [&] {
    if (std::system(cmd.c_str()) != 0) std::abort();
  };
  auto r = bench::RunPaired("import 100,000 domainhost.txt lines vs sort -t, -k1,2 -f -u", ours,
                            peer, 3.0, 5);
  std::printf("rules imported: %zu\n", imported);
  fs::remove(file);
  return r.meetsTarget ? 0 : 1;
}
