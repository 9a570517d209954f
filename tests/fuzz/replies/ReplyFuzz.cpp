// Replies from the server: every check and the list reader take any bytes.
#include "admin/connection/Command.h"
#include "admin/connection/ResultMessage.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Passes one reply through the checks, the list and element readers and the result message in
// turn. Only the list reader's answer is verified; the other calls just have to return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::string reply(reinterpret_cast<const char*>(data), size);
  std::string text;
  CheckRequestReply(reply, text);
  TextForm(reply, text);
  ErrorCodeForm(reply);
  size_t items = 0, count = 0;
  int r = ReadListForm(
      reply, "domain", text, [&](const ItemChildren&) { ++items; }, true, &count);
  if (r < 0 || r > 3 || count > kMaxReservedItems) std::abort();
  // Outcome 0 means the list was read, so three items handed to the callback must give a count of
  // 3.
  if (r == 0 && count != items) std::abort();
  ReplyItem info;
  ReadReplyElement(reply, "info", info);
  FindReplyElement(reply, "status", text, true);
  FindRawElement(reply, "content", text);
  std::wstring message;
  MessageIcon icon;
  ResultMessageFor(reply, message, icon);
  return 0;
}
