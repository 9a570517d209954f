#include "maildata/TableRegistry.h"

namespace {

const TableInfo kRegistry[kTableLast + 1] = {
    {"domain.db", "domain", "domain", 0},                    // 0
    {"domain.db", "domainalias", "domainalias", 0},          // 1
    {"mailuser.db", "mailuser", "mailuser", 0},              // 2
    {"mailuser.db", "useralias", "useralias", 0},            // 3
    {"mailuser.db", "appdevice", "appdevice", 0},            // 4
    {"mailuser.db", "authcode", "authcode", 0},              // 5
    {"mailuser.db", "mailagent", "mailagent", 0},            // 6
    {"mailuser.db", "pwdhistory", "pwdhistory", 0},          // 7
    {"mailgroup.db", "mailgroup", "mailgroup", 0},           // 8
    {"system.db", "etrn", "sysetrn", 0},                     // 9
    {"system.db", "pop3", "syspop3", 0},                     // 10
    {"system.db", "filter", "sysfilter", 0},                 // 11
    {"system.db", "scheduler", "sysscheduler", 0},           // 12
    {"system.db", "mailsign", "sysmailsign", 0},             // 13
    {"system.db", "monitor", "sysmonitor", 0},               // 14
    {"systemstat.db", "admin", "sysstatadmin", 0},           // 15
    {"systemstat.db", "smtp", "sysstatsmtp", 0},             // 16
    {"systemstat.db", "pop3", "sysstatpop3", 0},             // 17
    {"systemstat.db", "imap4", "sysstatimap4", 0},           // 18
    {"systemstat.db", "ftp", "sysstatftp", 0},               // 19
    {"systemstat.db", "queue", "sysstatqueue", 0},           // 20
    {"systemstat.db", "spam", "sysstatspam", 0},             // 21
    {"mailuserstat.db", "stat", "mailuserstat", 0},          // 22
    {"syspop3.db", "pop3uidl", "syspop3uidl", 0},            // 23
    {"greylist.db", "greylist", "greylist", 0},              // 24
    {"msgread.db", "readinfo", "msgreadinfo", 0},            // 25
    {"schedulesend.db", "message", "schedulesend", 0},       // 26
    {"quarantine.db", "spammsg", "quarantinemsg", 0},        // 27
    {"quarantine.db", "notify", "quarantinenotify", 0},      // 28
    {"myipgeo.db", "myipgeo", "myipgeo", 0},                 // 29
    {"mailuser.db", "department", "department", 0},          // 30
    {"", "", "", 0},                                         // 31
    {"", "", "", 0},                                         // 32
    {"", "", "", 0},                                         // 33
    {"", "", "", 0},                                         // 34
    {"", "", "", 0},                                         // 35
    {"", "", "", 0},                                         // 36
    {"", "", "", 0},                                         // 37
    {"", "", "", 0},                                         // 38
    {"", "", "", 0},                                         // 39
    {"", "schemeupdate", "schemeupdate", 1},                 // 40
    {"msgcache.db", "msgcache", "archive_msgcache_", 1},     // 41
    {"msgcache.db", "msgstat", "archive_msgstat", 1},        // 42
    {"msgcache.db", "msgupdate", "archive_msgupdate", 1},    // 43
    {"msgcache.db", "msgcache", "usermsg_msgcache_", 1},     // 44
    {"msgcache.db", "folder", "usermsg_folder", 1},          // 45
    {"msgcache.db", "label", "usermsg_label", 1},            // 46
    {"msgcache.db", "msglabel", "usermsg_msglabel", 1},      // 47
    {"msgcache.db", "msgattach", "usermsg_msgattach_", 1},   // 48
    {"stat.db", "visit", "user_statvisit_", 1},              // 49
    {"stat.db", "send", "user_statsend_", 1},                // 50
    {"stat.db", "recv", "user_statrecv_", 1},                // 51
    {"stat.db", "dele", "user_statdele_", 1},                // 52
    {"stat.db", "sendinfo", "user_sendinfo", 1},             // 53
    {"address.db", "address", "useraddr_address", 1},        // 54
    {"address.db", "group", "useraddr_group", 1},            // 55
    {"address.db", "express", "useraddr_express", 1},        // 56
    {"calendar.db", "task", "usercal_task", 1},              // 57
    {"calendar.db", "event", "usercal_event", 1},            // 58
    {"calendar.db", "recurrence", "usercal_recurrence", 1},  // 59
    {"calendar.db", "reply", "usercal_reply", 1},            // 60
    {"calendar.db", "follow", "usercal_follow", 1},          // 61
    {"calendar.db", "label", "usercal_label", 1},            // 62
    {"calendar.db", "share", "usercal_share", 1},            // 63
    {"notebook.db", "note", "usernote_note", 1},             // 64
    {"notebook.db", "label", "usernote_label", 1},           // 65
    {"option.db", "filter", "useropt_filter", 1},            // 66
    {"option.db", "signature", "useropt_signature", 1},      // 67
    {"option.db", "pop3", "useropt_pop3", 1},                // 68
    {"option.db", "pop3uidl", "useropt_pop3uidl", 1},        // 69
    {"option.db", "imapuidl", "useropt_imapuidl", 1},        // 70
    {"ftpshare.db", "sharefile", "userftp_sharefile", 1},    // 71
    {"ftpshare.db", "share", "userftp_share", 1},            // 72
};

}  // namespace

const TableInfo* LookupTable(int tableId) {
  if (tableId < 0 || tableId > kTableLast) return nullptr;
  return &kRegistry[tableId];
}
