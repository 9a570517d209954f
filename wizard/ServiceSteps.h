#pragma once
// The two service steps of the report: stopping and disabling a foreign SMTP server that
// holds the SMTP port, and moving the server's own directory to port 489 when another
// directory holds the LDAP port.

#include <chrono>
#include <string>

#include "platform/system/ServiceManager.h"
#include "wizard/Report.h"

// True when the stop was accepted (queued without waiting).
bool StopService(platform::ServiceManager& services, const std::string& name);
// Mode 0 disabled, 1 automatic, 2 on demand: disable, enable and disable. True when the
// change was made; other modes change nothing.
bool SetServiceStartType(platform::ServiceManager& services, const std::string& name, int mode);
// Follows the unit while it is "activating", "deactivating" or "reloading": a poll every
// tenth of waitHint (at least 1 s, at most 10 s), ending once waitHint has passed without a
// change of state. False when the unit is unknown or its state cannot be read at first;
// else true with running telling whether it ended "active".
bool WaitServiceSettled(platform::ServiceManager& services, platform::ServiceClock& clock,
                        std::chrono::milliseconds waitHint, const std::string& name, bool& running);
// Sets database/service/ldap/port of service.cfg to "489" and saves the file (through its
// ".bak" copy), also when "ldap" or its "port" is missing. False when "database" or
// "service" is missing (nothing saved) or the save failed; why (when given) then holds the
// save's reason ("" when nothing was saved).
bool MoveLdapPort(std::string* why = nullptr);

// Message 138; on Yes stops and disables the configured unit, waits for it, and appends
// message 142 (stopped) or 143 (still running, or its state unknown) to the pane.
void RunForeignSmtpStep(WizardStepContext& ctx);
// Message 139; on Yes MoveLdapPort. A save that fails is reported (message 156 with the
// file and message 150 with the reason) and fails the run.
void RunLdapPortStep(WizardStepContext& ctx);
