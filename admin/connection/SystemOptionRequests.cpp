#include "admin/connection/SystemOptionRequests.h"

#include "admin/connection/Connection.h"

namespace {
constexpr int kModuleDirectory = 143, kModuleDatabase = 144;
}

std::string EmptyBuiltinDirectory() { return SendCommand(kModuleDirectory, 16); }

std::string TestDatabaseConnection(const std::wstring& body) {
  return SendCommand(kModuleDatabase, 18, body, kDefaultReceiveTimeout);
}

std::string ImportDatabase(const std::wstring& body) {
  return SendCommand(kModuleDatabase, 19, body, kDatabaseReceiveTimeout);
}

std::string GetDatabaseRootPassword() { return SendCommand(kModuleDatabase, 13); }

#include "admin/connection/Command.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"

namespace {
constexpr int kModuleSyncDirectory = 145;

const FieldTable<UserInfoRecord>& SyncUserFields() {
  static const FieldTable<UserInfoRecord> table(
      UserInfoFields(), {"name", "fullname", "description", "mobile", "company", "department",
                         "jobtitle", "office", "officephone", "homeaddress", "homephone"});
  return table;
}

std::wstring DirectoryHead(const SyncDirectory& d) {
  return ElementLine(L"server", d.server) + ElementLine(L"username", d.user) +
         ElementLine(L"password", Utf8ToWide(SyncDirectoryPassword(d)));
}
}  // namespace

std::string SyncDirectoryPassword(const SyncDirectory& d) {
  if (d.password.empty()) return {};
  return EncodeAesField(WideToUtf8(d.user), EncodeBase64Value(WideToUtf8(d.password)));
}

ListOutcome GetSyncImportFields(const SyncDirectory& d, std::vector<std::wstring>& names) {
  const std::string reply = SendCommand(kModuleSyncDirectory, 13,
                                        DirectoryHead(d) + ElementLine(L"filter", d.filter));
  std::string result, field;
  switch (CheckRequestReply(reply, result)) {
    case ReplyState::NoReply: return kListNoReply;
    case ReplyState::Unusable: return kListMalformed;
    case ReplyState::Refused: return kListRefused;
    default: break;
  }
  names.clear();
  if (FindReplyElement(reply, "field", field)) SplitText(ReplyText(field), L';', names, true);
  return kListRead;
}

ListOutcome ReadSyncDirectoryUsers(std::string reply, std::string& result,
                                   std::vector<UserInfoRecord>& users) {
  return ReadRecordList(std::move(reply), "ldapuser", result, users, SyncUserFields(), false);
}

ListOutcome GetSyncDirectoryUsers(const SyncDirectory& d, const std::wstring& fieldMap,
                                  std::string& result, std::vector<UserInfoRecord>& users) {
  users.clear();
  const std::wstring body =
      DirectoryHead(d) + ElementLine(L"filter", d.filter) + ElementLine(L"field", fieldMap);
  return ReadSyncDirectoryUsers(SendCommand(kModuleSyncDirectory, 19, body), result, users);
}
