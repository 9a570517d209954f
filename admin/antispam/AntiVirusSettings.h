#pragma once
// The anti-virus settings document (the settings reply: "clamavinfo", "antivirussetup" and
// "attachfilefilter" under "protocol") and the parts of the settings write, without windows:
// each page's values, how they are read from the document and how they are written.
#include <cstdint>
#include <string>
#include <vector>

#include "shared/markup/XmlDB.h"

// What a reply without the element leaves in the size boxes, in MB.
inline constexpr const wchar_t* kDefaultMaxSizeMB = L"1024";

struct VirusNotifyModel {
  std::uint32_t antivirusNotify = 1, filterAttachNotify = 1, notifySender = 1,
                notifyPostmaster = 0, notifyReceiver = 0;
};

struct VirusScanModel {
  std::uint32_t active = 0, extractAttach = 0;
  std::wstring waitTimeout = L"10", scanMaxSize = kDefaultMaxSizeMB;
  std::uint32_t integrated = 0, useType = 0, checkUpdate = 1;
  std::wstring updateInterval = L"24";
  std::wstring found, notFound;  // edited in the command-line dialog
  std::wstring engineVersion, databaseVersion, databaseTime, lastUpdateTime;
};

struct AttachFilterItem {
  std::uint32_t enable = 0;
  std::uint32_t filterType = 0;  // 0 a file name pattern, 1 a MIME type
  std::wstring pattern, description;
};

struct AttachFilterModel {
  std::uint32_t attachFilter = 0, extractAttach = 0;
  std::wstring maxAttachNum, filterMaxSize = kDefaultMaxSizeMB;
  std::wstring actionUsers;
  std::uint32_t exclude = 0;
};

// "lastupdatetime" (seconds since 1970 UTC) as local time in the format; false when the text
// is no count the conversion takes.
bool FormatLastUpdateTime(const std::string& text, const std::wstring& format, std::wstring& out);

// Readers: a value whose element is missing stays as it was, except where a reader says.
// The notification switches: ticked only for exactly 1.
void ReadVirusNotify(CXmlDB& doc, VirusNotifyModel& m);
// The engine information and the scanning values; switches are kept as read. A block that
// names the method but not the engine, with scanning on, means the external engine.
void ReadVirusScan(CXmlDB& doc, VirusScanModel& m, const std::wstring& timeFormat);
// The switches and limits start from their reading defaults (the users and the exclude
// switch keep theirs); the patterns are replaced by the document's, kept whole.
void ReadAttachFilter(CXmlDB& doc, AttachFilterModel& m, std::vector<AttachFilterItem>& items);

// Writers: one line per element in the write's order, each ended by CR LF.
std::wstring VirusNotifyBlock(const VirusNotifyModel& m);
std::wstring VirusScanBlock(const VirusScanModel& m);
std::wstring AttachFilterBlock(const AttachFilterModel& m);
// "<attachfilefilter>" with one "<item>" per pattern in order, also when there is none.
std::wstring AttachFilterList(const std::vector<AttachFilterItem>& items);
