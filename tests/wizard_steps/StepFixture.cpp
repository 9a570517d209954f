#include "tests/wizard_steps/StepFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "maildata/DataFiles.h"
#include "platform/ui/Ui.h"

std::string StepMessage(int id) {
  static const std::map<int, std::string> texts = {
      {106, "Initialize Wizard Tool"},
      {107, "Add new domain %s success."},
      {110, "Add new mailbox %s@%s success."},
      {113, "You can test the mailbox using Outlook Express, Palqua, etc."},
      {114, "SMTP server: %s"},
      {115, "SMTP port: %s"},
      {118, "POP3 server: %s"},
      {119, "POP3 port: %s"},
      {120, "Webmail URL: http://%s:%s/ "},
      {121, "The domain %s didn't find."},
      {122, "The mailbox %s@%s didn't find."},
      {123, "Initializtion starting......"},
      {124, "Initializtion finish."},
      {126, "Geting service config parameter occurs error!"},
      {127, "POP3 user: %s"},
      {129, "ADMIN server: %s"},
      {130, "ADMIN port: %s"},
      {131, "Connect %s server success!"},
      {132, "Connect %s server failed!"},
      {138, "The SMTP port has been used by IIS SMTP service! \nDo you want to stop the service?"},
      {139,
       "The LDAP port has been used by Windows! \nDo you want to change the port value to 489?"},
      {142, "The IIS SMTP service stop success!"},
      {143, "The IIS SMTP service stop failed!"},
  };
  auto it = texts.find(id);
  return it == texts.end() ? "<" + std::to_string(id) + ">" : it->second;
}

void StepFixture::SetUp() {
  // Made afresh, never a folder a killed run of an earlier process left behind.
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora-steps-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
  folder = pattern;
  std::filesystem::create_directories(folder + "/data");
  SetProgramDirectory(folder);
  ctx = WizardStepContext{};
  ctx.localAddress = "127.0.0.1";
  ctx.systemName = "Velmora Mail Server";
  ctx.greeting = "Velmora ESMTP";
  ctx.resultText = &result;
  ctx.summaryText = &summary;
  ctx.message = [](int id) { return StepMessage(id); };
  ctx.show = [this](bool repaint) {
    ++shows;
    if (repaint) ++repaints;
  };
  ctx.messageBox = [this](const std::string& text, const std::string& caption, unsigned flags) {
    boxes.push_back({text, caption, flags});
    int answer = IDNO;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    return answer;
  };
  ctx.scrollToEnd = [this] { ++scrolls; };
  ctx.runner = &runner;
  ctx.clock = &clock;
  ctx.settings.probeTimeoutSeconds = 2;
  ctx.settings.firewall.ufwPath = "/t/ufw";
  ctx.settings.firewall.nftPath = "/t/nft";
  ctx.settings.services.systemctlPath = "/t/systemctl";
}

void StepFixture::TearDown() {
  SetProgramDirectory("");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void StepFixture::WriteDataFile(const std::string& name, const std::string& text) {
  std::ofstream out(folder + "/data/" + name, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string StepFixture::ReadDataFile(const std::string& name) const {
  std::ifstream in(folder + "/data/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool StepFixture::DataFileExists(const std::string& name) const {
  return std::filesystem::exists(folder + "/data/" + name);
}

void StepFixture::WriteServiceCfg(const std::string& services) {
  WriteDataFile("service.cfg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<database><service>" +
                                   services + "</service></database>\r\n");
}

void StepFixture::WriteSystemCfg(const std::string& inner) {
  WriteDataFile("system.cfg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<database>" + inner +
                                  "</database>\r\n");
}

std::string StepFixture::Service(const std::string& name, const std::string& ip, int port) {
  return "<" + name + "><bindip>" + ip + "</bindip><port>" + std::to_string(port) + "</port></" +
         name + ">";
}
