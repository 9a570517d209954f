#pragma once
// The probes of the service report: a TCP (or TLS) connection as a mail client makes it,
// the greeting test of SMTP and POP3, the foreign SMTP greeting, and the directory bind.

#include <string>

#include "maildata/SystemCfg.h"

// Connects to host and port (IPv6 when the host resolves to an IPv6 address), with the TLS
// handshake when asked (no certificate is checked: it only tells whether a TLS listener
// answers). For "smtp" and "pop3" (any case) one receive of up to 1024 bytes must contain
// systemName or greeting (an empty text never counts); "QUIT\r\n" is sent, its answer not
// read. Any socket failure gives false.
bool ProbeService(const std::string& name, const std::string& host, int port, bool tls,
                  const std::string& systemName, const std::string& greeting, int timeoutSeconds);

// The SMTP greeting over IPv4 only contains marker (an empty marker never counts).
bool ProbeIisSmtp(const std::string& host, int port, const std::string& marker, int timeoutSeconds);

// The directory settings of system.cfg as the wizard reads them: false without a
// "database" root and also without "ldapinfo" (an empty record would bind anonymously).
bool GetWizardLdapInfo(CSystemCfg& cfg, LdapInfo& info);

// A simple bind, LDAP version 3, as the directory's root account of system.cfg on
// "ldap://host:port" (an IPv6 address in brackets). False when the settings cannot be read,
// the handle cannot be made or the bind fails.
bool ProbeLdapBind(const std::string& host, int port, int timeoutSeconds);
