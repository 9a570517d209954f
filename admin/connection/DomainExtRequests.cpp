#include "admin/connection/DomainExtRequests.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"

#include <algorithm>

namespace {

std::wstring Cut(std::wstring text, std::size_t cap) {
  if (text.size() > cap) text.resize(cap);
  return text;
}

// "protocol" and its "result": the outcome, and the parsed document left inside "protocol".
ListOutcome Judge(const std::string& reply, CXmlDB& xml) {
  if (reply.empty()) return kDirectoryNoAnswer;
  xml.SetDoc(std::string_view(reply));
  if (!xml.FindElem("protocol")) return kDirectoryNoAnswer;
  if (!xml.FindChildElem("result")) return kDirectoryNoAnswer;
  if (xml.GetChildData() != "success") return kDirectoryRefused;
  xml.ResetChildPos();
  return kDirectoryRead;
}

std::wstring QueryHead(const DirectoryQuery& q, const std::string& password) {
  return ElementLine(L"server", q.server) + ElementLine(L"username", q.userName) +
         ElementLine(L"password", Utf8ToWide(password));
}

}  // namespace

std::string SendDistributedCheck(const std::wstring& domain, const std::wstring& distrib) {
  std::wstring body = ElementLine(L"domain", domain) + ElementLine(L"distrib", distrib);
  return SendCommand(103, 18, body);
}

std::string DirectoryPasswordValue(const DirectoryQuery& q, bool always) {
  if (q.password.empty() && !always) return {};
  return EncodeAesField(WideToUtf8(q.userName), EncodeBase64Value(WideToUtf8(q.password)));
}

ListOutcome GetLdapFieldNames(const DirectoryQuery& q, std::vector<std::wstring>& names) {
  std::wstring body =
      QueryHead(q, DirectoryPasswordValue(q, true)) + ElementLine(L"filter", q.filter);
  std::string reply = SendCommand(145, 13, body);
  CXmlDB xml;
  ListOutcome outcome = Judge(reply, xml);
  if (outcome != kDirectoryRead) return outcome;
  names.clear();
  if (xml.FindChildElem("field")) SplitText(ReplyText(xml.GetChildData()), L';', names, true);
  return kDirectoryRead;
}

ListOutcome ReadDirectoryUsers(const std::string& reply, const char* listElement,
                               std::vector<UserInfoRecord>& users) {
  // A NUL in one entry (directory texts come from outside) leaves out that entry only.
  std::string prepared = reply;
  if (!PrepareListReply(prepared)) return kDirectoryNoAnswer;
  CXmlDB xml;
  ListOutcome outcome = Judge(prepared, xml);
  if (outcome != kDirectoryRead) return outcome;
  if (!xml.FindChildElem(listElement)) return kDirectoryRead;
  xml.IntoElem();  // the list element becomes the main element's level
  xml.IntoElem();
  while (xml.FindElem()) {
    const std::string tag = xml.GetTagName();
    if (tag == "count") {
      std::size_t n = ParseUInt32(std::string_view(xml.GetData()));
      if (n > 0) users.reserve(users.size() + std::min(n, kMaxReservedItems));
      continue;
    }
    if (tag != "item") continue;
    UserInfoRecord rec;
    InitUserInfoRecord(rec);
    xml.IntoElem();
    while (xml.FindElem()) {
      const std::string child = xml.GetTagName();
      std::wstring text = ReplyText(xml.GetData());
      using U = UserInfoRecord;
      if (child == "name")
        rec.name = Cut(text, U::kNameLen);
      else if (child == "fullname")
        rec.fullname = Cut(text, U::kFullNameLen);
      else if (child == "description")
        rec.description = Cut(text, U::kDescriptionLen);
      else if (child == "mobile")
        rec.mobile = Cut(text, U::kMobileLen);
      else if (child == "company")
        rec.company = Cut(text, U::kCompanyLen);
      else if (child == "department")
        rec.department = Cut(text, U::kDepartmentLen);
      else if (child == "jobtitle")
        rec.jobtitle = Cut(text, U::kJobTitleLen);
      else if (child == "office")
        rec.office = Cut(text, U::kOfficeLen);
      else if (child == "officephone")
        rec.officephone = Cut(text, U::kOfficePhoneLen);
      else if (child == "homeaddress")
        rec.homeaddress = Cut(text, U::kHomeAddressLen);
      else if (child == "homephone")
        rec.homephone = Cut(text, U::kHomePhoneLen);
    }
    xml.OutOfElem();
    users.push_back(std::move(rec));
  }
  return kDirectoryRead;
}

ListOutcome GetLdapUsers(const DirectoryQuery& q, const std::wstring& fieldMap,
                         std::vector<UserInfoRecord>& users) {
  std::wstring body = QueryHead(q, DirectoryPasswordValue(q, false)) +
                      ElementLine(L"filter", q.filter) + ElementLine(L"field", fieldMap);
  return ReadDirectoryUsers(SendCommand(145, 19, body), "ldapuser", users);
}

ListOutcome GetApiUsers(const DirectoryQuery& q, const std::string& filter,
                        std::vector<UserInfoRecord>& users) {
  // the filter is escaped like every other value, so a stored text cannot add elements
  std::wstring body =
      QueryHead(q, DirectoryPasswordValue(q, false)) + ElementLine(L"filter", Utf8ToWide(filter));
  return ReadDirectoryUsers(SendCommand(145, 20, body), "apiuser", users);
}
