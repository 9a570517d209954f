#pragma once
// A program folder, registry and lock folder of the test's own, the shell's resources and
// hooks, and a UI test scope.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "admin/AdminMain.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/Globals.h"
#include "admin/shell/NodeViews.h"
#include "platform/ui/UiTest.h"
#include "shared/util/RegistryHelpers.h"

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("velmora-shell-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    std::filesystem::create_directories(dir_ / "reg");
    std::filesystem::create_directories(dir_ / "lock");
    std::filesystem::create_directories(dir_ / "run");
    std::filesystem::create_directories(dir_ / "config");
    setenv("VELMORA_REGISTRY_USER_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_LOCK_DIR", (dir_ / "lock").c_str(), 1);
    setenv("VELMORA_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    RegisterAdminResources();
    // the whole navigation table, every view a placeholder unless the test puts its own in
    RegisterAdminNodes();
    ClearNodeViewClasses();
    ProgramFolder = (dir_ / "").wstring();
    CreateRegKey(kAdminKey);
    LoadOemBranding();
    InstallShellHooks();
  }
  void TearDown() override {
    RemoveShellHooks();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void WriteConfig(const std::string& text) {
    std::ofstream(dir_ / "config" / "config.ini", std::ios::binary) << text;
  }
  std::filesystem::path dir_;
  UiTestScope ui;
};
