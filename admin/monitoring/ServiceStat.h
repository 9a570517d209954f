// The per-service counters of one day (12115) and the rows the statistics tree shows.
// Reading and formatting live here, apart from the view, so the group table can be run
// without a window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SmtpStatRecord {
  uint32_t connect = 0, connfailed = 0, authfailed = 0, sendmsgs = 0;
  uint64_t sendbytes = 0;
  uint32_t filtermsgs = 0;
};
struct Pop3StatRecord {
  uint32_t connect = 0, connfailed = 0, authfailed = 0, retrmsgs = 0;
  uint64_t retrbytes = 0;
};
struct ImapStatRecord {
  uint32_t connect = 0, connfailed = 0, authfailed = 0, fetchmsgs = 0;
  uint64_t fetchbytes = 0;
  uint32_t appendmsgs = 0;
  uint64_t appendbytes = 0;
};
struct FtpStatRecord {
  uint32_t connect = 0, connfailed = 0, authfailed = 0, storfiles = 0;
  uint64_t storbytes = 0;
  uint32_t retrfiles = 0;
  uint64_t retrbytes = 0;
};
struct AdminStatRecord {
  uint32_t connect = 0, connfailed = 0, authfailed = 0;
};
struct QueueStatRecord {
  uint32_t msgs = 0;
  uint64_t bytes = 0;
  uint32_t failed = 0, localmsgs = 0;
  uint64_t localbytes = 0;
  uint32_t localfailed = 0, remotemsgs = 0;
  uint64_t remotebytes = 0;
  uint32_t remotefailed = 0, delay = 0, loop = 0, bounce = 0, filter = 0, virus = 0;
};

// The eleven counter records, one per service element of the reply.
struct ServiceStats {
  SmtpStatRecord smtp, smtpssl, smtpmsa;
  Pop3StatRecord pop3, pop3ssl;
  ImapStatRecord imap4, imap4ssl;
  FtpStatRecord ftp, ftpssl;
  AdminStatRecord admin;
  QueueStatRecord queue;

  // The value of a service's counter by element names; false for an unknown pair.
  bool Value(std::string_view service, std::string_view field, uint64_t& value) const;
};

// Fills stats from the markup of the reply's "stat" element: tags match exactly, each
// service element starts from zeros and the last one of a service wins. False (stats
// untouched) when the markup is empty or has no "stat".
bool ReadServiceStats(std::string_view markup, ServiceStats& stats);

// The group table of the tree: heading, the record's service element, and rows of
// caption, field and whether the field is a byte total.
struct ServiceStatRow {
  int captionId;
  const char* field;
  bool size;
};
struct ServiceStatGroup {
  int headingId;
  const char* service;
  std::vector<ServiceStatRow> rows;
};
const std::vector<ServiceStatGroup>& ServiceStatGroups();

// One formatted group as the tree shows it: counts with "%lu", byte totals as sizes.
struct ServiceStatLine {
  int captionId;
  std::wstring value;
};
struct ServiceStatSection {
  int headingId;
  std::vector<ServiceStatLine> lines;
};
std::vector<ServiceStatSection> FormatServiceStats(const ServiceStats& stats);
