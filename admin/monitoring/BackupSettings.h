#pragma once
// The backup settings without windows: the models of the mail archiving and the data backup
// pages, the tables that read their blocks of the settings reply (older tags as aliases, the
// later element winning) and write them back in one settings write, the enabling rules of
// both pages, the checks before a write, and the backup file list.
#include <cstdint>
#include <string>
#include <vector>

#include "shared/markup/XmlDB.h"

struct MailArchiveSettings {
  int enable = 0, local = 0, incoming = 0, outgoing = 0, relayed = 0;
  int archiveTo = 0;  // 0 mailboxes, 1 the archive folder
  int prefix = 0;
  std::wstring localTo, incomingTo, outgoingTo, relayedTo;
  int byUser = 1, autoClean = 0;
  std::wstring cleanMonths = L"12";  // months, although the element says days
  int notFilter = 0;
  std::wstring actionUsers;  // ";"-joined; empty: all users
  int exclude = 0;
  std::wstring archivePath;  // shown only
};

struct DataBackupSettings {
  int autoBackup = 1;
  std::wstring interval = L"1";
  int type = 0;  // 0 configuration and users, otherwise everything
  int hour = 0;  // the hour list's index; may lie outside 0..23 as the server sent it
  std::wstring lastTime;  // sent back as read
  std::wstring folder;    // shown only
  std::wstring fileList;  // "name:time" entries joined by ";"
  int autoClean = 1;
  std::wstring cleanDays = L"30";
};

// How an element's text is stored: a flag (on when its number is not 0), a number, a text.
enum class BackupConv { Flag, Number, Text };
// How a member is written: "1"/"0", the escaped text, the hour as "%d:00".
enum class BackupOut { Flag, Text, Hour };

template <class M>
struct BackupTarget {
  BackupConv conv;
  int M::*number = nullptr;
  std::wstring M::*text = nullptr;
};
template <class M>
struct BackupReadRow {
  const char* tag;
  std::vector<BackupTarget<M>> into;  // an older tag may fill two members
};
template <class M>
struct BackupLine {
  const char* element;
  BackupOut out;
  int M::*number = nullptr;
  std::wstring M::*text = nullptr;
};

const std::vector<BackupReadRow<MailArchiveSettings>>& MailArchiveReadTable();
const std::vector<BackupLine<MailArchiveSettings>>& MailArchiveLines();
const std::vector<BackupReadRow<DataBackupSettings>>& DataBackupReadTable();
const std::vector<BackupLine<DataBackupSettings>>& DataBackupLines();

// The standard integer reading of wide text: leading blanks, an optional sign, digits; 0
// without digits. Clamped to the range of the result.
long long BackupNumber(const std::wstring& text);

// Reads "protocol" / "backup" / block; false (and m untouched) when either is missing. The
// texts are in the system code page. tags receives every tag that was stored.
bool ReadMailArchive(CXmlDB& doc, MailArchiveSettings& m, std::vector<std::string>* tags = nullptr);
bool ReadDataBackup(CXmlDB& doc, DataBackupSettings& m, std::vector<std::string>* tags = nullptr);
// The "<mailbackup>" and "<databackup>" blocks, every line ended by CR LF.
std::wstring BuildMailArchive(const MailArchiveSettings& m);
std::wstring BuildDataBackup(const DataBackupSettings& m);

// Enabling: control and whether it is enabled in that state.
struct BackupEnable {
  int control;
  bool enabled;
};
std::vector<BackupEnable> MailArchiveEnabling(const MailArchiveSettings& m);
std::vector<BackupEnable> DataBackupEnabling(const DataBackupSettings& m);

// The checks before a write, mail archiving first: the page (0 archiving, 1 backup) to bring
// to the front, the message and the edit that takes the focus (0: none). message 0: fine.
struct BackupCheck {
  int page = -1;
  int message = 0;
  int focus = 0;
};
BackupCheck CheckMailArchive(const MailArchiveSettings& m);
BackupCheck CheckDataBackup(const DataBackupSettings& d);

// One row of the backup file list: the name, and the local date of its time ("--" for an
// entry without a time or a time the local calendar cannot show).
struct BackupFileRow {
  std::wstring name, time;
};
std::vector<BackupFileRow> ParseBackupFileList(const std::wstring& list);
std::wstring BackupFileTimeText(std::int64_t seconds);

// The body of a backup run (its type), and of a backup file's delete or restore (its name).
std::wstring BackupNowBody(int type);
std::wstring BackupFileBody(const std::wstring& name);
