#include "wizard/InitializersApp.h"

int main(int argc, char** argv) {
  CInitializersApp app;
  return AfxWinMain(app, argc, argv);
}
