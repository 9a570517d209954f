#pragma once
// Where a render tool writes its pictures, and how many it could not write.
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

#include "platform/ui/Wnd.h"

// The folder named on the command line (or "render"), and each picture saved into it.
class RenderOutput {
 public:
  RenderOutput(int argc, char** argv) : folder(argc > 1 ? argv[1] : "render") {
    std::filesystem::create_directories(folder);
  }
  explicit RenderOutput(std::filesystem::path to) : folder(std::move(to)) {
    std::filesystem::create_directories(folder);
  }
  void Save(CWnd& w, const std::string& name) {
    const std::filesystem::path p = folder / (name + ".png");
    const bool ok = w.SaveImage(p.wstring());
    std::cout << (ok ? "rendered " : "FAILED ") << p.string() << "\n";
    failures += !ok;
  }
  std::filesystem::path folder;
  int failures = 0;
};
