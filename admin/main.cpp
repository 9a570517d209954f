#include "admin/domains/DomainView.h"
#include "admin/shell/App.h"

int main(int argc, char** argv) {
  // Each area's views take their navigation nodes before the first frame opens.
  RegisterDomainNodeViews();
  CMailAdminApp app;
  return AfxWinMain(app, argc, argv);
}
