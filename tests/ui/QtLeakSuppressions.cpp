// Leaks inside the toolkit's font and bus libraries that a test cannot free; kept here as
// well as in tests/lsan.supp so the UI tests pass however the environment is passed on.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus\nleak:libQt6\n";
}
