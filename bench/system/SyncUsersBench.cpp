// The user synchronisation's directory users: a 14519 reply of 100,000 users read into
// UserInfoRecord values, against pugixml reading the same bytes into the same records with
// the same field widths (target 1.5x); then the account picker filled with them and 5,000
// excepted names (target: below one second).
// Argument: the number of pairs (default 7).
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "admin/connection/Command.h"
#include "admin/connection/SystemOptionRequests.h"
#include "admin/domains/AccountPicker.h"
#include "admin/domains/DomainArea.h"
#include "admin/resources/AdminResources.h"
#include "bench/support/Paired.h"
#include "platform/ui/Frame.h"

namespace {

constexpr size_t kUsers = 100000, kExcepted = 5000;

std::string Name(size_t i) { return "user" + std::to_string((i * 7919) % kUsers); }

std::string UsersReply() {
  std::string out = "<protocol>\r\n<result>success</result>\r\n<ldapuser>\r\n<count>" +
                    std::to_string(kUsers) + "</count>\r\n";
  for (size_t i = 0; i < kUsers; ++i) {
    const std::string n = std::to_string(i);
    out += "<item><name>" + Name(i) + "</name><fullname>Person " + n +
           " &amp; Co</fullname><description>Imported from the directory, entry " + n +
           "</description><mobile>+49 170 " + n + "</mobile><company>Example Ltd</company>"
           "<department>Dept " + std::to_string(i % 40) + "</department><jobtitle>Engineer"
           "</jobtitle><office>Room " + std::to_string(i % 300) + "</office><officephone>+49 30 " +
           n + "</officephone><homeaddress>Stra\xc3\x9f" "e " + n + ", Berlin</homeaddress>"
           "<homephone>+49 30 9" + n + "</homephone><objectguid>" + n + "</objectguid></item>\r\n";
  }
  return out + "</ldapuser>\r\n</protocol>\r\n";
}

std::wstring Cut(const char* utf8, size_t cap) {
  std::wstring w = ReplyText(std::string_view(utf8, std::strlen(utf8)));
  if (w.size() > cap) w.resize(cap);
  return w;
}

void PugixmlUsers(const std::string& reply, std::vector<UserInfoRecord>& out) {
  out.clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(reply.data(), reply.size())) {
    std::fprintf(stderr, "pugixml: unreadable reply\n");
    std::exit(1);
  }
  const pugi::xml_node list = doc.child("protocol").child("ldapuser");
  out.reserve(size_t(std::max(0LL, list.child("count").text().as_llong())));
  using U = UserInfoRecord;
  for (pugi::xml_node item = list.child("item"); item; item = item.next_sibling("item")) {
    UserInfoRecord r;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
      const char* n = c.name();
      const char* v = c.child_value();
      if (!std::strcmp(n, "name")) r.name = Cut(v, U::kNameLen);
      else if (!std::strcmp(n, "fullname")) r.fullname = Cut(v, U::kFullNameLen);
      else if (!std::strcmp(n, "description")) r.description = Cut(v, U::kDescriptionLen);
      else if (!std::strcmp(n, "mobile")) r.mobile = Cut(v, U::kMobileLen);
      else if (!std::strcmp(n, "company")) r.company = Cut(v, U::kCompanyLen);
      else if (!std::strcmp(n, "department")) r.department = Cut(v, U::kDepartmentLen);
      else if (!std::strcmp(n, "jobtitle")) r.jobtitle = Cut(v, U::kJobTitleLen);
      else if (!std::strcmp(n, "office")) r.office = Cut(v, U::kOfficeLen);
      else if (!std::strcmp(n, "officephone")) r.officephone = Cut(v, U::kOfficePhoneLen);
      else if (!std::strcmp(n, "homeaddress")) r.homeaddress = Cut(v, U::kHomeAddressLen);
      else if (!std::strcmp(n, "homephone")) r.homephone = Cut(v, U::kHomePhoneLen);
    }
    out.push_back(std::move(r));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = bench::PairsArg(argc, argv, 7);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  UiInitialize(argc, argv);
  RegisterAdminResources();
  RegisterDomainArea();

  const std::string reply = UsersReply();
  std::printf("14519 reply: %zu users, %zu bytes\n", kUsers, reply.size());
  std::vector<UserInfoRecord> ours, peer;
  std::string result;
  auto r = bench::RunPaired(
      "14519 users into UserInfoRecord / pugixml into the same records",
      [&] {
        if (ReadSyncDirectoryUsers(reply, result, ours) != kListRead || ours.size() != kUsers)
          std::fprintf(stderr, "14519 not read\n");
      },
      [&] { PugixmlUsers(reply, peer); }, 1.5, pairs);
  int failures = r.meetsTarget ? 0 : 1;
  if (peer.size() != kUsers || ours.size() != kUsers || ours[7].homeaddress != peer[7].homeaddress)
    std::fprintf(stderr, "the two sides read different records\n"), ++failures;

  // the picker: 100,000 rows, 5,000 of them ticked by an excepted name in another case
  std::vector<std::wstring> excepted;
  for (size_t i = 0; i < kExcepted; ++i) {
    std::wstring n = ReplyText(Name(i * 19));
    n[0] = L'U';
    excepted.push_back(n);
  }
  double worst = 0;
  size_t ticked = 0;
  for (int i = 0; i < 3; ++i) {
    CSelectNTUserDlg dlg;
    dlg.m_accounts = ours;
    dlg.m_names = excepted;
    dlg.Create();
    const auto t0 = std::chrono::steady_clock::now();
    dlg.InitAccountList();
    dlg.FillAccountList();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, s);
    ticked = 0;
    for (int row = 0; row < dlg.List().GetItemCount(); ++row) ticked += dlg.List().GetCheck(row);
    dlg.DestroyWindow();
  }
  std::printf("account picker: %zu rows, %zu excepted names, %zu ticked: worst of 3 %.3f s "
              "(target below 1 s) %s\n",
              kUsers, kExcepted, ticked, worst, worst < 1.0 ? "ok" : "MISSED");
  if (worst >= 1.0 || ticked != kExcepted) ++failures;
  return failures;
}
