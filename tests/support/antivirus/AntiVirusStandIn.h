#pragma once
// Module 125 on the stand-in server: 12513 answers from a held anti-virus settings document,
// 12514 is recorded and its top-level elements replace the document's, 12518 (the test mail)
// answers with the scripted outcome.
#include <memory>
#include <mutex>
#include <string>

#include "tests/support/settings/SettingsHandler.h"

namespace antivirus_replies {
// A full document: "clamavinfo", "antivirussetup" and "attachfilefilter" with two items.
std::string Current();
}  // namespace antivirus_replies

enum class TestMailOutcome {
  Success,           // "success"
  RefusedWithError,  // a refusal with an "error" text
  Refused,           // a refusal without "error"
  NoResult,          // "protocol" without "result"
  NoReply,           // the connection closes without an answer
};

class AntiVirusStandIn {
 public:
  explicit AntiVirusStandIn(const std::string& document = antivirus_replies::Current());
  void Attach(StandInServer& server);

  void SetTestMail(TestMailOutcome outcome, std::string error = "scan.bat not found");
  // The reply of the next 12514 instead of the merge (empty: merge).
  void RefuseNextWrite(const std::string& result);

  SettingsStandIn& Settings() { return *m_settings; }

 private:
  StandInReply Handle(const StandInRequest& r);
  std::unique_ptr<SettingsStandIn> m_settings;
  std::mutex m_lock;
  TestMailOutcome m_outcome = TestMailOutcome::Success;
  std::string m_error, m_refuseWrite;
};
