#pragma once
// The Status page of the modify sheet: the mailbox's dates, usage and counters from its
// status document, and the actions that act on the server at once (empty the mailbox or
// the netdisk, recalculate the usage, unbind an outside identity or the TOTP secret).
#include <cstdint>
#include <string>

#include "platform/ui/Sheet.h"

class CAddUserPage5 : public CPropertyPage {
 public:
  CAddUserPage5();
  // One user action (command 104/16): true and the reply exactly when it succeeded.
  bool SendUserAction(int operation, const char* action, std::string& reply);
  void OnEmptyMailbox();
  void OnEmptyNetdisk();
  void OnRecalculate();
  void OnEmptyWeixin();
  void OnEmptyDing();
  void OnEmptySecret();
  void OnEmptyFeishu();
  // The status document's values over the members (a document without a "status" root
  // leaves them); the texts the page shows from the members.
  void ReadStatusDocument();
  void ShowUsage();

  std::uint32_t userId = 0;
  std::wstring userName, userDomain;
  std::string statusDocument;
  std::uint64_t createTime = 0, lastVisitTime = 0, passwordChangedTime = 0;
  std::uint64_t usedMailQuota = 0, usedFtpQuota = 0;
  std::uint32_t usedMailCount = 0, usedFtpCount = 0;
  std::wstring weixinId, dingId, feishuId;
  std::wstring signatures = L"0", externalPop3s = L"0", mailFilters = L"0", contacts = L"0";

 protected:
  bool OnInitDialog() override;

 private:
  // Yes/No first (0: no question), then the action and its message; true on success.
  bool Act(int ask, const char* action, int done, int failed, std::string& reply);
  void EmptyIdentity(const char* action, std::wstring* id, int control);
};

// Local time with the program's date and time format; empty for 0 or a time that has none.
std::wstring StatusTimeText(std::uint64_t seconds);

void RegisterMailboxStatusForms();
