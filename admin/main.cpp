#include "admin/shell/App.h"

int main(int argc, char** argv) {
  CMailAdminApp app;
  return AfxWinMain(app, argc, argv);
}
