// What a request function hands back, one type per outcome form, and the kinds of
// administrator a login reports. The numbers are those the views and the server agree on;
// each type converts to int, so a caller may still compare or switch on the number.
#pragma once

#include <ostream>

// Who is logged in, as the login reply names it (0 before a login).
enum AdminType : int {
  kNoAdmin = 0,
  kSuperAdmin = 1,
  kDomainAdmin = 2,  // sees and changes only the domains it manages
  kRoleAdmin = 3,
};

// List form: the list requests and the per-domain stores.
enum ListOutcome : int {
  kListRead = 0,       // also a well-formed reply without "result"
  kListMalformed = 1,  // unusable, or the required list element missing
  kListRefused = 2,    // the "result" text is handed back
  kListNoReply = 3,
};
// The mail queue's list: the server says its queue is overfull (the listed entries are read).
inline constexpr ListOutcome kListQueueOverfull = kListMalformed;

// Read-one form: the requests that fill one record from the reply's "info".
enum ReadOutcome : int {
  kRecordRead = 0,
  kRecordNotRead = 1,  // not sent (no key), no reply, unusable, or (where said) no "info"
  kRecordRefused = 2,  // the "result" text is handed back
};

// Text form: actions whose refusal text the caller shows.
enum TextOutcome : int {
  kTextSuccess = 0,
  kTextUnusable = 1,  // no "result", an unusable reply, or not sent for empty input
  kTextRefused = 2,   // the "result" text is handed back
  kTextNoReply = 3,
};

// Pass-fail form.
enum PassFailOutcome : int {
  kPassed = 0,
  kFailed = 1,
};

// Error-code form: 0 success, else the refusal's "errorcode" (1 when there is none, when the
// reply is unusable or none came). The codes are the server's and differ per request.
struct ErrorCodeOutcome {
  static constexpr int kSuccess = 0;
  static constexpr int kFailure = 1;

  int code = kFailure;

  constexpr ErrorCodeOutcome() = default;
  constexpr ErrorCodeOutcome(int c) : code(c) {}  // NOLINT: the number is the outcome
  constexpr operator int() const { return code; }
  constexpr bool Succeeded() const { return code == kSuccess; }
};

inline std::ostream& operator<<(std::ostream& os, ErrorCodeOutcome o) { return os << o.code; }
