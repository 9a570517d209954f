// The string table's messages that the set-up run's reports name; kept apart from
// WizardResources.h so that the steps, which do without the window layer, can use them.
#pragma once

enum : int {
  // What a run reports of a write that failed and of a system.cfg it cannot read.
  IDS_REASON = 150,               // "Reason: %s"
  IDS_SMTP_OPTIONS_FAILED = 151,  // the SMTP options not written to %s
  IDS_MAILBOX_NOT_COUNTED = 152,  // stored, but its domain does not count it
  IDS_CONFIG_UNREADABLE = 153,    // %s cannot be read: %s
  IDS_NOTHING_CHANGED = 154,      // nothing changed: repair the file
  IDS_RUN_INCOMPLETE = 155,       // the set-up did not complete
  IDS_LDAP_PORT_FAILED = 156,     // the LDAP port not written to %s
  IDS_COUNTERS_RECOUNTED = 157,   // the domain %s recounted
};
