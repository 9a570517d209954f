// Renders the four pages of the contact import wizard under <build>/render/groups: the file
// page, the field map with its check boxes and drop-down cells, the contacts read from a
// small file and the result of their import into the public stand-in.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "admin/groups/LDAPUserImportSheet.h"
#include "tests/groups/GroupFixture.h"
#include "tests/support/standin/PublicServer.h"

namespace {

namespace fs = std::filesystem;

class ContactImportRender : public GroupFixture {};

TEST_F(ContactImportRender, FourPages) {
  PublicServer book;
  state.primary = "example.com";
  state.domains = {"example.com"};
  server.SetHandler([&](const StandInRequest& r) -> StandInReply {
    if (r.code.rfind("129", 0) == 0) return book.Handle(r);
    return state.Handle(r);
  });
  book.contacts.push_back({"uid=1,ou=contacts", true, {{"cn", "Erik Olsen"}, {"sn", "Erik Olsen"}}});
  OpenFrame(1, {}, L"example.com");
  const fs::path file = dir_ / "contacts.csv";
  std::ofstream(file, std::ios::binary)
      << "\xEF\xBB\xBF# utf-8\r\n#Name,E-Mail,Company,Mobile Phone,Notes,Office Phone\r\n"
         "Anna Berg,anna@example.com,Example Ltd,+46 70 111 22 33,,+46 8 555 01\r\n"
         "Erik Olsen,erik@far.net,Far Net AB,,met at fair,\r\n"
         "Carla Diaz,carla.diaz@supplier.es,\"Supplier, S.L.\",+34 600 123 456,,\r\n"
         "Ben Ito,ben@example.com,Example Ltd,,,+46 8 555 02\r\n";
  const std::vector<std::wstring> domains = {L"example.com"};
  CLDAPUserImportSheet sheet(domains, mainFrame.get());
  sheet.m_path = file.wstring();
  ASSERT_TRUE(sheet.Create(mainFrame.get()));
  const char* bin = std::getenv("VELMORA_BINARY_DIR");
  const fs::path out = fs::path(bin ? bin : ".") / "render" / "groups";
  fs::create_directories(out);
  auto save = [&](const std::string& name) {
    const fs::path p = out / ("contact-import-" + name + ".png");
    EXPECT_TRUE(sheet.SaveImage(p.wstring())) << p;
  };
  save("1-file");
  sheet.ClickItem(ID_WIZNEXT);
  ASSERT_EQ(sheet.GetActiveIndex(), 1);
  sheet.m_page20.List().SelectRow(1);
  save("2-map");
  sheet.ClickItem(ID_WIZNEXT);
  ASSERT_EQ(sheet.GetActiveIndex(), 2);
  save("3-list");
  sheet.ClickItem(ID_WIZNEXT);
  ASSERT_EQ(sheet.GetActiveIndex(), 3);
  save("4-result");
}

}  // namespace
