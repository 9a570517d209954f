// Contact files take any bytes: every contact read has a name, values within what the
// record keeps and no blank in its e-mail; exported with every column in UTF-8 and read
// again, the contacts come back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/groups/ContactExport.h"
#include "admin/groups/ContactImport.h"

namespace {
[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "contact files: %s\n", why);
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::wstring> domains = {L"main.org", L"x"};
  const ContactHeader head = ReadHeader(bytes);
  std::vector<int> map = ColumnMap(FillMapList(head));
  if (map.empty() || map[0] < 0) map = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  const std::vector<ContactRecord> contacts = ReadDataFile(bytes, head.utf8, map, domains);
  const ContactField* f = ContactFields();
  for (const ContactRecord& c : contacts) {
    if (c.cn.empty() || c.sn.empty() || c.sn.size() > 128) Fail("name");
    if (c.mail.find(L' ') != std::wstring::npos) Fail("blank in mail");
    for (size_t i = 1; i < kContactFieldCount; ++i)
      if ((c.*f[i].member).size() > f[i].keep) Fail("value too long");
    if (c.type != 0 && c.type != 1) Fail("type");
  }
  ContactExportOptions all;
  all.utf8 = true;
  const std::string out = ContactFileBytes(all, contacts);
  const ContactHeader h2 = ReadHeader(out);
  std::vector<ContactRecord> back = ReadDataFile(out, h2.utf8, ColumnMap(FillMapList(h2)), domains);
  // the export writes sn, the import makes cn of it again: compare what the file carries
  if (back.size() != contacts.size()) Fail("count after export");
  for (size_t k = 0; k < back.size(); ++k) {
    ContactRecord a = contacts[k], b = back[k];
    a.cn = b.cn = L"";
    if (!(a == b)) Fail("values after export");
  }
  return 0;
}
