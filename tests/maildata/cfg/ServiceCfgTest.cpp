/*
 * Checks how service.cfg is turned into listening addresses and service settings, and that an edit
 * survives a save. Most tests place the sample file in the data folder, open an object on it and
 * walk through a table of services with the expected result. The two queries deliberately differ
 * on incomplete entries: the address list falls back to a default for a service without an
 * element, the settings query does not.
 */
#include <gtest/gtest.h>

#include "CfgTestSupport.h"
#include "maildata/ServiceCfg.h"

using cfgtest::ProgramFolderTest;

namespace {

std::string Render(const std::vector<ListenAddress>& list) {
  std::string s;
  for (const ListenAddress& a : list) s += a.ip + " " + std::to_string(a.port) + ";";
  return s;
}

}  // namespace

using CfgService = ProgramFolderTest;

TEST(CfgServiceDefaultPort, KnownNamesInAnyCase) {
  EXPECT_EQ(ServiceDefaultPort("LDAP"), 389);
  EXPECT_EQ(ServiceDefaultPort("admin"), 6000);
  EXPECT_EQ(ServiceDefaultPort("ImAp4SsL"), 993);
  EXPECT_EQ(ServiceDefaultPort("msms"), 6060);
  // Zero stands for a name that has no default port.
  EXPECT_EQ(ServiceDefaultPort("gopher"), 0);
  EXPECT_EQ(ServiceDefaultPort(""), 0);
}

TEST_F(CfgService, ListenAddressesOfTheSampleFile) {
  Put("service.cfg", cfgtest::Fixture("service.cfg"));
  CServiceCfg cfg(false);
  struct Case {
    const char* service;
    const char* addresses;
  };
  const Case cases[] = {
      {"smtp", "10.0.0.1 25;10.0.0.2 2526;0.0.0.0 2525;"},
      {"pop3", ""},           // element without children
      {"imap4", ""},          // bindip without a port
      {"http", "::1 8080;"},  // tags in capitals; a port that is no number
      {"admin", "172.16.0.1 6001;172.16.0.2 6000;0.0.0.0 6000;"},
      {"ldap", ""},                 // a port without bindip
      {"smtpssl", "0.0.0.0 465;"},  // no element: the default
      {"LDAPS", "0.0.0.0 0;"},
  };
  for (const Case& c : cases) {
    // The list starts with a stray entry, which would show up in the result if the call appended
    // instead of replacing.
    std::vector<ListenAddress> list{{"left", 1}};
    // An empty list is still a success, so callers cannot read the return value as "has
    // addresses".
    EXPECT_TRUE(cfg.GetListenAddresses(c.service, list)) << c.service;
    EXPECT_EQ(Render(list), c.addresses) << c.service;
  }
}

TEST_F(CfgService, DocumentWithoutRootOrServices) {
  CServiceCfg cfg(false);
  std::vector<ListenAddress> list{{"left", 1}};
  EXPECT_FALSE(cfg.GetListenAddresses("ldap", list));  // no file at all
  EXPECT_TRUE(list.empty());
  cfg.GetDocument()->SetDoc("<database><other/></database>");
  // With a database root but no service element the address query succeeds with nothing, while the
  // settings query below fails on the same document.
  EXPECT_TRUE(cfg.GetListenAddresses("ldap", list));
  EXPECT_TRUE(list.empty());
  ServiceInfo info;
  EXPECT_FALSE(cfg.GetServiceInfo("ldap", info));
}

TEST_F(CfgService, ServiceInfo) {
  Put("service.cfg", cfgtest::Fixture("service.cfg"));
  CServiceCfg cfg(false);
  struct Case {
    const char* service;
    const char* ip;
    int32_t port, autorun, timeout, maxconnect;
  };
  // Later elements overwrite earlier ones, so the order inside the file decides. The port of
  // smtpssl stays 0 here although the address query gives 465.
  const Case cases[] = {
      {"smtp", "0.0.0.0", 2525, 1, 300, 200},
      {"admin", "0.0.0.0", 6000, 0, 0, 0},  // bindip and port overwrite the first ip
      {"http", "127.0.0.1", 0, 0, 0, 0},    // a later port overwrites the ip child's
      {"ldap", "", 389, 0, 0, 0},
      {"smtpssl", "", 0, 0, 0, 0},  // no element: no default port here
  };
  for (const Case& c : cases) {
    ServiceInfo info;
    // No expected timeout is 99, so a value left standing from before the call would be noticed.
    info.timeout = 99;
    EXPECT_TRUE(cfg.GetServiceInfo(c.service, info)) << c.service;
    EXPECT_EQ(info.ip, c.ip) << c.service;
    EXPECT_EQ(info.port, c.port) << c.service;
    EXPECT_EQ(info.autorun, c.autorun) << c.service;
    EXPECT_EQ(info.timeout, c.timeout) << c.service;
    EXPECT_EQ(info.maxconnectnum, c.maxconnect) << c.service;
  }
}

TEST_F(CfgService, PortChangeIsSavedWithEverythingElseKept) {
  std::string sample = cfgtest::Fixture("service.cfg");
  Put("service.cfg", sample);
  {
    CServiceCfg cfg(false);
    CXmlDB* doc = cfg.GetDocument();
    // The search starts from the top, because it moves a position kept in the document. Each step
    // depends on the one before, and && stops at the first that fails.
    doc->ResetPos();
    ASSERT_TRUE(doc->FindElem("database") && doc->IntoElem() && doc->FindElem("service") &&
                doc->IntoElem() && doc->FindElem("ldap"));
    ASSERT_TRUE(doc->FindChildElem("port") && doc->SetChildData("489"));
    ASSERT_TRUE(cfg.Save());
  }
  // Comparing the whole text proves that the rest of the file, down to spacing and line ends, came
  // through the save unchanged.
  EXPECT_EQ(Get("service.cfg"), cfgtest::Replace(sample, "<port>389</port>", "<port>489</port>"));
  CServiceCfg again(false);
  EXPECT_FALSE(again.WasReloaded());
  std::vector<ListenAddress> list;
  // The ldap entry has a port but no bindip, so the call succeeds without adding an address; the
  // new port shows only in the settings.
  EXPECT_TRUE(again.GetListenAddresses("ldap", list));
  ServiceInfo info;
  EXPECT_TRUE(again.GetServiceInfo("ldap", info));
  EXPECT_EQ(info.port, 489);
}
