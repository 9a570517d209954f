// Renders admin's domain list and alias list as the demo serves them from a server folder of
// its own (the demo handlers behind the stand-in server on loopback).
//   render_demo_windows <output folder>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "DemoFixture.h"
#include "DemoRenderFrame.h"
#include "admin/domains/DomainArea.h"
#include "admin/domains/DomainIds.h"
#include "admin/domains/DomainView.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/TextConv.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/render/RenderScaffold.h"


namespace {

void AddDomain(const char* name, const char* description, int total, int64_t storageKb) {
  DomainRow row;
  row.domain = name;
  row.description = description;
  row.mailboxtotal = total;
  row.mailboxstorage = storageKb;
  CDomainDB store;
  store.InsertDomain(row);
}

}  // namespace

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const std::string folder = MakeDemoFolder();  // sets the registry to the folder
  setenv("VELMORA_LOCK_DIR", folder.c_str(), 1);
  AddDomain("sales.example.org", "Sales team", 200, 10485760);
  AddDomain("example.net", "Foundation", 50, 2097152);
  {
    DomainAliasRow alias;
    alias.domain = "mail.example.org";
    alias.realdomain = kFirstDomain;
    CDomainDB store;
    store.AddDomainAlias(alias);
  }
  StartRenderAdmin(argc, argv, RegisterDomainArea, Utf8ToWide(folder + "/"));
  UiTestScope ui;
  DemoRenderServer demo(folder);
  if (!demo.started) return 1;
  {
    CMainFrame frame;
    CChildFrame* child = OpenDemoChild(frame, demo.server);
    child->ShowNode(kNodeDomains);
    out.Save(frame, "demo-domains-list");
    child->ShowNode(kNodeDomainAliases);
    out.Save(frame, "demo-domains-aliases");
    child->SendClose();
  }
  return out.failures ? 1 : 0;
}
