// Figures of the group sheet's pages:
// - importing a 50,000-line member file into the Members page (read, duplicate check, sort by
//   full name, row count), paired with GNU sort applying the same duplicate rule and order to
//   the same file (`sort -f -u` on the address, then `sort -f` on the full name); target 2.
// - opening the General page over 2,000 cached groups that each list 20 others (a tenth of
//   them also the edited group, or none): the offered rows are worked out and shown; target
//   1 second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "admin/groups/GroupArea.h"
#include "admin/groups/GroupIds.h"
#include "admin/groups/GroupSheet.h"
#include "admin/resources/AdminResources.h"
#include "bench/support/Paired.h"
#include "platform/ui/Frame.h"
#include "shared/codec/TextConv.h"

namespace {

// Addresses in five domains with every domain written out, a tenth of them again in other
// letter case, and full names in no order.
void WriteMemberFile(const std::string& path, int lines) {
  std::mt19937 rng(11);
  std::ofstream f(path, std::ios::binary);
  f << "\xEF\xBB\xBF";
  const char* first[] = {"Ann", "Bob", "Carl", "Dora", "Eve", "Finn", "Gail", "Hugo"};
  for (int i = 0; i < lines; ++i) {
    int who = i < lines * 9 / 10 ? i : int(rng() % unsigned(lines * 9 / 10));
    std::string name = "user" + std::to_string(who);
    if (who != i) name[0] = 'U';
    f << name << "@d" << who % 5 << ".example.org," << first[rng() % 8] << " "
      << "Surname" << rng() % 100000 << "\r\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/velmora-bench-grouppages-XXXXXX";
  std::string dir = mkdtemp(tmpl) ? tmpl : "";
  setenv("VELMORA_REGISTRY_USER_DIR", dir.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", dir.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  UiInitialize(argc, argv);
  RegisterAdminResources();
  RegisterGroupArea();
  int failures = 0;

  {
    const std::string file = dir + "/members.csv";
    WriteMemberFile(file, 50000);
    CGroupSheet sheet(kStrAddGroup, nullptr);
    CAddGroupPage2& page = sheet.m_page2;
    page.m_members.SetPrimaryDomain(L"d0.example.org");
    sheet.EnsurePage(&page);
    int rows = 0;
    auto ours = [&] {
      size_t added = 0;
      ImportMemberFile(page.m_members, file, ImportRule::Members, added);
      page.ApplyMemberOrder();
      rows = page.List().GetItemCount();
    };
    const std::string out = dir + "/sorted.txt";
    // the peer reads the same lines without the byte-order mark, which would make its first
    // line an address of its own
    const std::string plain = dir + "/members-plain.csv";
    {
      std::ifstream in(file, std::ios::binary);
      in.seekg(3);
      std::ofstream(plain, std::ios::binary) << in.rdbuf();
    }
    const std::string cmd =
        "LC_ALL=C sort -f -u -t, -k1,1 " + plain + " | LC_ALL=C sort -f -t, -k2 > " + out;
    auto peer = [&] {
      if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "sort failed\n");
    };
    auto r = bench::RunPaired("Members page import of 50,000 lines / sort -f -u, sort -f", ours,
                              peer, 2.0, 7, [&](bool isOurs) {
                                if (isOurs) page.m_members.Assign({});
                              });
    size_t peerRows = 0;
    std::ifstream in(out);
    for (std::string l; std::getline(in, l);) ++peerRows;
    if (size_t(rows) != peerRows)
      std::fprintf(stderr, "the page shows %d rows, sort leaves %zu\n", rows, peerRows);
    failures += r.meetsTarget ? 0 : 1;
  }

  for (bool someReach : {true, false}) {
    std::mt19937 rng(5);
    GroupStore cache;
    std::vector<GroupRecord>& list = cache[L"*"];
    for (int i = 0; i < 2000; ++i) {
      GroupRecord g;
      g.name = L"g" + std::to_wstring(i);
      g.fullname = L"Group " + std::to_wstring(i);
      g.subgroup = someReach && i % 10 == 3 ? L"own" : L"";
      for (int k = 0; k < 20; ++k)
        g.subgroup += (g.subgroup.empty() ? L"" : L";") + (L"g" + std::to_wstring(rng() % 2000));
      list.push_back(std::move(g));
    }
    std::vector<double> times;
    size_t offered = 0;
    for (int run = 0; run < 5; ++run) {
      CGroupSheet sheet(kStrModifyGroup, nullptr);
      CAddGroupPage1& p = sheet.m_page1;
      p.m_groupCache = &cache;
      p.m_domainKey = L"*";
      p.m_ownKey = L"own";
      p.m_primary = L"example.com";
      auto t0 = std::chrono::steady_clock::now();
      sheet.EnsurePage(&p);
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      offered = p.OfferedRows().size();
    }
    double median = bench::Median(times);
    bool met = median <= 1.0;
    std::printf(
        "General page over 2,000 dense cached groups, %s (%zu offered): median %.3f s "
        "(target 1 s) %s\n",
        someReach ? "a tenth listing the edited group" : "none listing it", offered, median,
        met ? "met" : "MISSED");
    failures += met ? 0 : 1;
  }
  std::filesystem::remove_all(dir);
  return failures ? 1 : 0;
}
