// Reading a 100,000-line contact file of 19 columns (a UTF-8 export with its header, some
// values quoted) into contacts, against the sqlite3 shell's `.import --csv` of the same file
// into an in-memory table, in the same run.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "admin/groups/ContactExport.h"
#include "admin/groups/ContactImport.h"
#include "admin/shell/ImportText.h"
#include "bench/support/Paired.h"

int main() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("velmora-contact-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "contacts.csv";
  {
    std::vector<ContactRecord> contacts(100000);
    const ContactField* f = ContactFields();
    for (size_t n = 0; n < contacts.size(); ++n) {
      ContactRecord& r = contacts[n];
      for (size_t i = 0; i < kContactFieldCount; ++i)
        r.*f[i].member = L"value " + std::to_wstring(n) + L"-" + std::to_wstring(i);
      r.sn = r.cn;
      r.mail = L"person" + std::to_wstring(n) + L"@far.net";
      if (n % 10 == 0) r.o = L"Company, Inc.";  // quoted
    }
    ContactExportOptions o;
    o.utf8 = true;
    std::ofstream(file, std::ios::binary) << ContactFileBytes(o, contacts);
  }
  // the contacts read are what the wizard keeps: freed between runs, untimed, and the heap
  // given back so the next run starts as a fresh wizard would
  std::vector<ContactRecord> read;
  size_t count = 0;
  auto ours = [&] {
    std::string bytes;
    if (ReadImportText(file.wstring(), bytes) != ImportRead::kRead) std::abort();
    const ContactHeader h = ReadHeader(bytes);
    read = ReadDataFile(bytes, h.utf8, ColumnMap(FillMapList(h)), {L"main.org"});
    count = read.size();
  };
  const fs::path script = dir / "import.sql";
  std::ofstream(script) << ".mode csv\n.import --csv " << file.string() << " contacts\n";
  const std::string cmd = "sqlite3 :memory: < " + script.string() + " > /dev/null 2>&1";
  auto peer = [&] {
    if (std::system(cmd.c_str()) != 0) std::abort();
  };
  auto r = bench::RunPaired("read 100,000 contact lines vs sqlite3 .import --csv", ours, peer,
                            1.0, 11, [&](bool) {
                              std::vector<ContactRecord>().swap(read);
                              malloc_trim(0);
                            });
  std::printf("contacts read: %zu\n", count);
  fs::remove_all(dir);
  return r.meetsTarget ? 0 : 1;
}
