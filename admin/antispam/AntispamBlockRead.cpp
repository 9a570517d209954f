#include "admin/antispam/AntispamExchange.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"

bool ReadAntispamBlockWhole(const char* block, bool smtpOption, std::string& reply) {
  reply = SendAntispamRequest(kAntispamRead);
  UnshowableBytes left;
  if (!PrepareViewReply(reply, left, kStrSettingsUnshowable)) return false;
  if (AntispamBlockLeftOut(left, block, smtpOption)) {
    ReportLeftOut(left, kStrSettingsUnshowable);
    return false;
  }
  return true;
}
