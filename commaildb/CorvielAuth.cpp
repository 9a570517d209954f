// Mailbox authentication and message counts of MailDBInterface.
#include <vector>

#include "commaildb/Boundary.h"
#include "commaildb/CorvielUserHelpers.h"
#include "commaildb/MailDBInterface.h"
#include "commaildb/mailstore/MailStore.h"
#include "maildata/MailUserDB.h"
#include "maildata/NameCheck.h"

using namespace corviel;

namespace {

// A folder piece of the script names one folder of the mailbox and nothing else.
bool IsSingleComponent(const std::string& piece) {
  if (piece == "." || piece == "..") return false;
  return piece.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

const char* FolderCountError(MailboxAuth result) {
  switch (result) {
    case MailboxAuth::kAccepted: return nullptr;
    case MailboxAuth::kDisabled: return "ERROR: mailbox is disabled";
    case MailboxAuth::kExpired: return "ERROR: mailbox is expired";
    case MailboxAuth::kNtRefused: return "ERROR: NT auth failed";
    case MailboxAuth::kOutsideRefused: return "ERROR: third-party auth failed";
    case MailboxAuth::kPasswordExpired: return "ERROR: password is expired";
    case MailboxAuth::kWrongPassword: break;
  }
  return "ERROR: user or password is failed";
}

}  // namespace

int16_t CMailDBInterface::Authenticate(BSTR pstrUser, BSTR pstrDomain, BSTR pstrPass) {
  const std::string user = NameArg(pstrUser);
  const std::string domain = NameArg(pstrDomain);
  const std::string password = Utf8Arg(pstrPass);
  if (user.empty() || password.empty()) return 1;
  if (!IsValidName(user) || !IsValidOptionalDomain(domain)) return 1;
  UserRow row;
  {
    CMailUserDB users;
    if (!users.GetUser(user, domain, row)) return 2;
  }
  switch (CheckMailbox(row, user, domain, password, false)) {
    case MailboxAuth::kAccepted: return 0;
    case MailboxAuth::kDisabled: return 5;
    case MailboxAuth::kExpired: return 6;
    case MailboxAuth::kNtRefused:
    case MailboxAuth::kOutsideRefused: return 3;
    case MailboxAuth::kPasswordExpired: return 7;
    case MailboxAuth::kWrongPassword: break;
  }
  return 4;
}

BSTR CMailDBInterface::GetFolderMsgCount(BSTR pstrUser, BSTR pstrDomain, BSTR pstrPasswd,
                                         BSTR pstrFolder, int16_t uOnlyNew) {
  // Names are neither lower-cased nor cut here: a name that does not fit is refused.
  const std::string user = AnsiArg(pstrUser);
  const std::string domain = AnsiArg(pstrDomain);
  const std::string password = AnsiArg(pstrPasswd);
  const std::string folders = AnsiArg(pstrFolder);
  if (user.empty() || password.empty()) return AnsiResult("ERROR: user or password is empty");
  if (!IsValidName(user)) return AnsiResult("ERROR: user is invalid");
  if (!IsValidOptionalDomain(domain)) return AnsiResult("ERROR: domain is invalid");

  UserRow row;
  {
    CMailUserDB users;
    if (!users.GetUser(user, domain, row)) return AnsiResult("ERROR: read user information failed");
  }
  if (const char* error = FolderCountError(
          CheckMailbox(row, user, domain, password, FolderCountStoredFormAllowed())))
    return AnsiResult(error);

  std::string mailRoot, netRoot;
  GetStorageRoots(mailRoot, netRoot);
  const std::string mailDir =
      MailDirectory(row.name, row.domain, &row.mailstorepath, nullptr, mailRoot);

  std::vector<std::string> pieces;
  SplitStringBy(folders.empty() ? std::string("inbox|sent|draft|trash|spam") : folders, "|", pieces,
                true);
  std::string text;
  bool first = true;
  for (const std::string& piece : pieces) {
    uint32_t fresh = 0, total = 0;
    if (IsSingleComponent(piece)) CountFolderMessages(mailDir + "/" + piece, fresh, total);
    if (!first) text += '|';
    first = false;
    text += std::to_string(fresh);
    if (uOnlyNew == 0) text += "/" + std::to_string(total);
  }
  return AnsiResult(text);
}
