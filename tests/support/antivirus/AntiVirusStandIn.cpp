/*
 * Serves the anti-virus commands by putting scripted outcomes in front of a general settings
 * handler. Handle first looks, under its lock, for a write to refuse or a test mail to answer;
 * whatever is left goes on to the settings object, which was built with the read and write codes
 * and the starting document.
 */
#include "tests/support/antivirus/AntiVirusStandIn.h"

namespace antivirus_replies {
// The two filter items differ in both the enable flag and the filter type, so a reader that mixes
// up items or ignores a flag shows it.
std::string Current() {
  return "<clamavinfo>\r\n<engineversion>0.103.8</engineversion>\r\n"
         "<databaseversion>26811</databaseversion>\r\n"
         "<databasetime>2026-12-20 04:10</databasetime>\r\n</clamavinfo>\r\n"
         "<antivirussetup>\r\n<active>1</active>\r\n<extractattach>1</extractattach>\r\n"
         "<scanmaxsize>2048</scanmaxsize>\r\n<waittimeout>3</waittimeout>\r\n"
         "<integrated>1</integrated>\r\n<checkupdate>1</checkupdate>\r\n"
         "<updateinterval>12</updateinterval>\r\n<lastupdatetime>1767225600</lastupdatetime>\r\n"
         "<usetype>0</usetype>\r\n<found>FOUND</found>\r\n<notfound>OK</notfound>\r\n"
         "<attachfilter>1</attachfilter>\r\n<filterextractattach>0</filterextractattach>\r\n"
         "<maxattachnum>10</maxattachnum>\r\n<filtermaxsize>4096</filtermaxsize>\r\n"
         "<filterexclude>0</filterexclude>\r\n<filteractionusers>sales;*@example.org"
         "</filteractionusers>\r\n<antivirusnotify>1</antivirusnotify>\r\n"
         "<filterattachnotify>1</filterattachnotify>\r\n<notifypostmaster>0</notifypostmaster>\r\n"
         "<notifysender>1</notifysender>\r\n<notifyreceiver>0</notifyreceiver>\r\n"
         "</antivirussetup>\r\n"
         "<attachfilefilter>\r\n"
         "<item>\r\n<enable>1</enable>\r\n<filtertype>1</filtertype>\r\n"
         "<pattern>audio/x-wav</pattern>\r\n<description>Sound</description>\r\n</item>\r\n"
         "<item>\r\n<enable>0</enable>\r\n<filtertype>0</filtertype>\r\n"
         "<pattern>*.exe</pattern>\r\n<description>Programs</description>\r\n</item>\r\n"
         "</attachfilefilter>\r\n";
}
}  // namespace antivirus_replies

AntiVirusStandIn::AntiVirusStandIn(const std::string& document)
    : m_settings(std::make_unique<SettingsStandIn>("12513", "12514", document)) {}

void AntiVirusStandIn::Attach(StandInServer& server) {
  // The handler keeps a bare pointer to this object, which must therefore outlive the server's use
  // of it.
  server.SetHandler([this](const StandInRequest& r) { return Handle(r); });
}

void AntiVirusStandIn::SetTestMail(TestMailOutcome outcome, std::string error) {
  std::lock_guard<std::mutex> g(m_lock);
  m_outcome = outcome;
  m_error = std::move(error);
}

void AntiVirusStandIn::RefuseNextWrite(const std::string& result) {
  std::lock_guard<std::mutex> g(m_lock);
  m_refuseWrite = result;
}

StandInReply AntiVirusStandIn::Handle(const StandInRequest& r) {
  {
    // The inner block ends the lock before the request is passed on, so m_lock covers only the
    // scripted state and is not held during the settings handler's work.
    std::lock_guard<std::mutex> g(m_lock);
    if (r.code == "12514" && !m_refuseWrite.empty()) {
      std::string result;
      // Swapping with an empty string takes the result and clears it in one step, so exactly one
      // write is refused and the next one is merged again.
      result.swap(m_refuseWrite);
      return StandInRefusalReply(result);
    }
    if (r.code == "12518") {
      switch (m_outcome) {
        case TestMailOutcome::Success: return StandInSuccessReply();
        case TestMailOutcome::RefusedWithError:
          // Written out here because this reply carries an "error" element next to the result. The
          // text is the one given to SetTestMail; the other outcomes ignore it.
          return "<protocol>\r\n<result>1003</result>\r\n<error>" + m_error +
                 "</error>\r\n</protocol>\r\n";
        case TestMailOutcome::Refused: return StandInRefusalReply("failure");
        case TestMailOutcome::NoResult: return "<protocol>\r\n</protocol>\r\n";
        case TestMailOutcome::NoReply: {
          // No text is set: the fault tells the server to close the connection instead of
          // answering.
          StandInReply dropped;
          dropped.fault = StandInReply::Fault::CloseBeforeReply;
          return dropped;
        }
      }
    }
  }
  return m_settings->Handle(r);
}
