// Second process of the configuration-file tests:
//   cfg_helper <program folder> add <prefix> <count>   adds prefix0..prefix<count-1> to
//   adminuser.cfg cfg_helper <program folder> dbtype <text>          sets database/dboption/dbtype
//   in system.cfg cfg_helper <program folder> saveloop <fileA> <fileB> saves system.cfg as A, B, A,
//   ... until killed
// Exit code 0 when every step succeeded.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "maildata/AdminUser.h"
#include "maildata/SystemCfg.h"

static std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  SetProgramDirectory(argv[1]);
  std::string cmd = argv[2];
  if (cmd == "add" && argc == 5) {
    int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
      CAdminUser admins(false);
      AdminUserItem item;
      item.username = std::string(argv[3]) + std::to_string(i);
      item.password = "pw" + std::to_string(i);
      item.usertype = static_cast<uint8_t>(i % 3);
      if (!admins.Add(item)) {
        std::fprintf(stderr, "add %s failed\n", item.username.c_str());
        return 1;
      }
    }
    return 0;
  }
  if (cmd == "dbtype") {
    CSystemCfg cfg(false);
    CXmlDB* doc = cfg.GetDocument();
    doc->ResetPos();
    if (!doc->FindElem("database") || !doc->IntoElem() || !doc->FindElem("dboption")) return 1;
    doc->ResetChildPos();
    if (!doc->FindChildElem("dbtype") || !doc->SetChildData(argv[3])) return 1;
    return cfg.Save() ? 0 : 1;
  }
  if (cmd == "saveloop" && argc == 5) {
    std::string texts[2] = {ReadAll(argv[3]), ReadAll(argv[4])};
    std::printf("ready\n");
    std::fflush(stdout);
    for (unsigned i = 0;; ++i) {
      CSystemCfg cfg(false);
      cfg.GetDocument()->SetDoc(texts[i % 2]);
      if (!cfg.Save()) return 1;
    }
  }
  return 2;
}
