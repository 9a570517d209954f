#pragma once
#include <cstdlib>
#include <string>

// Keep the fuzzers away from any real registry hive.
inline void UseEmptyRegistry() {
  setenv("VELMORA_REGISTRY_MACHINE_DIR", "/nonexistent/velmora-fuzz", 1);
  setenv("VELMORA_REGISTRY_USER_DIR", "/nonexistent/velmora-fuzz", 1);
}

#define FUZZ_CHECK(cond)       \
  do {                         \
    if (!(cond)) std::abort(); \
  } while (0)
