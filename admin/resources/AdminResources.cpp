/*
 * Registers the shell and frame resources once, however often called.
 */
#include "admin/resources/AdminResources.h"

void RegisterAdminResources() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterShellResources();
  RegisterFrameResources();
}
