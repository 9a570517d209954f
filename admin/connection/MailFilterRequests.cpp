#include "admin/connection/MailFilterRequests.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"

namespace {
constexpr int kFilterModule = 109;
}

const FieldTable<FilterRuleEntry>& FilterRuleEntryFields() {
  using R = FilterRuleEntry;
  static const FieldTable<R> table{RF("filterid", &R::filterid),
                                   RF("name", &R::name, R::kTextLen),
                                   RF("field", &R::field, R::kTextLen),
                                   RF("type", &R::type, R::kTextLen),
                                   RF("enable", &R::enable),
                                   RF("orderno", &R::orderno),
                                   RF("continue", &R::continueNext)};
  return table;
}

ListOutcome GetFilterRules(std::string& result, std::vector<FilterRuleEntry>& rows,
                           std::string& reply) {
  std::string text = SendCommand(kFilterModule, kFilterList);
  std::string ignored;
  const ReplyState state = CheckRequestReply(text, ignored);
  if (state == ReplyState::NoReply || state == ReplyState::Unusable) {
    rows.clear();
    return kListNoReply;
  }
  std::string kept = text;
  const ListOutcome rc = ReadRecordList(
      std::move(text), "filter", result, rows, FilterRuleEntryFields(), false,
      [&rows](FilterRuleEntry& e, const ItemChildren& item) {
        bool numbered = false;
        for (const auto& [tag, data] : item) {
          if (tag == "content") e.content = std::string(data);
          if (tag == "orderno") numbered = true;
        }
        if (!numbered) e.orderno = std::uint32_t(rows.size());
      });
  if (rc == kListRead) reply = std::move(kept);
  return rc;
}

ReplyState SendFilterRequest(int operation, const std::wstring& body, std::string& result,
                             std::string* reply) {
  std::string text = SendCommand(kFilterModule, operation, body);
  const ReplyState state = CheckRequestReply(text, result);
  if (reply) *reply = std::move(text);
  return state;
}

std::wstring FilterIdElement(std::uint32_t id) {
  return L"<filterid>" + std::to_wstring(id) + L"</filterid>";
}

std::wstring FilterOrderBody(std::uint32_t firstId, std::uint32_t firstOrder,
                             std::uint32_t secondId, std::uint32_t secondOrder) {
  auto item = [](std::uint32_t id, std::uint32_t order) {
    return L"<item>\r\n" + FilterIdElement(id) + L"\r\n<orderno>" + std::to_wstring(order) +
           L"</orderno>\r\n</item>\r\n";
  };
  return item(firstId, secondOrder) + item(secondId, firstOrder);
}
