#include "wizard/InitializersApp.h"

int main(int argc, char** argv) {
  CInitializersApp app;
  const int status = AfxWinMain(app, argc, argv);
  return status != 0 ? status : app.ExitCode();
}
