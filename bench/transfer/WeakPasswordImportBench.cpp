// Importing a 200,000-word "weakpassword.txt" (one word in ten a case variant of an earlier
// one, one in twenty an exact repeat) into the weak password page's case-sensitive list, as
// its Import does, against `sort -u` of the same file in the same run. Target: within 2x.
// Argument: the number of pairs (default 5).
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "admin/shell/SettingsText.h"
#include "admin/transfer/WebmailPages.h"
#include "bench/support/Paired.h"
#include "platform/ui/Frame.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const int pairs = bench::PairsArg(argc, argv, 5);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  UiInitialize(argc, argv);
  const fs::path file =
      fs::temp_directory_path() / ("velmora-weak-bench-" + std::to_string(getpid()) + ".txt");
  {
    std::mt19937 rng(41);
    std::vector<std::string> words;
    words.reserve(200000);
    for (size_t i = 0; i < 200000; ++i) {
      if (i % 10 == 9) {
        std::string v = words[rng() % words.size()];
        for (auto& c : v)
          if (rng() % 2) c = char(std::toupper(static_cast<unsigned char>(c)));
        words.push_back(v);
      } else if (i % 20 == 4) {
        words.push_back(words[rng() % words.size()]);
      } else {
        std::string w;
        for (size_t n = 6 + rng() % 8; n > 0; --n) w += char('a' + rng() % 26);
        words.push_back(w + std::to_string(rng() % 10000));
      }
    }
    std::ofstream out(file, std::ios::binary);
    for (const auto& w : words) out << w << "\r\n";
  }
  size_t imported = 0;
  auto ours = [&] {
    CWebmailParaPage4 page;  // never shown: its list model is the one Import fills
    std::vector<std::wstring> lines;
    if (!ReadListFile(file.wstring(), lines)) std::abort();
    imported = page.Words().Model().Import(std::move(lines));
    (void)page.Words().Model().Items();
  };
  const std::string cmd = "sort -u " + file.string() + " > /dev/null";
  auto peer = [&] {
    if (std::system(cmd.c_str()) != 0) std::abort();
  };
  auto r =
      bench::RunPaired("weak password import, 200,000 words / sort -u", ours, peer, 2.0, pairs);
  std::printf("words imported: %zu\n", imported);
  fs::remove(file);
  return r.meetsTarget ? 0 : 1;
}
