/*
 * Joins the anti-virus forms and navigation nodes in one call.
 */
#include "admin/antispam/AntiVirusArea.h"

#include "admin/antispam/AntiVirusView.h"

void RegisterAntiVirusArea() {
  RegisterAntiVirusForms();
  RegisterAntiVirusNodeViews();
}
