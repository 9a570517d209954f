// Requests of the monitoring views and the shell: log files (117), the mail
// queue (120), statistics (121, 137), sessions (138), the main domain (122) and
// the server language (123).
//
// Outcome forms: list form 0 read, 1 malformed, 2 refused (the "result" text in
// the error text), 3 no reply; text form 0 success, 1 empty input or no
// "result", 2 refused, 3 no reply; pass-fail form 0 success, 1 anything else.
// Nothing here throws or shows a message.
#pragma once

#include "admin/connection/Records.h"

#include <cstdint>
#include <string>
#include <vector>

// 11713. fileName is sent and replaced by the reply's; content, fileList
// (sorted) and logDays are filled from the reply's bytes. 1 without sending
// when fileName is empty; 0 when the reply named days, files, a file or a
// whole content, or succeeded without content; 2 refused; 3 no reply; else 1.
int GetLogFile(std::string& error, const std::wstring& date, std::wstring& fileName,
               std::wstring& content, std::vector<std::wstring>& fileList, int& logDays);
// 11716 / 11711, text form; 1 without sending when fileName is empty.
int EmptyLogFile(std::string& error, const std::wstring& fileName);
int DeleteLogFile(std::string& error, const std::wstring& fileName);

// 12015, list form; 1 when the server reports its queue overfull (the listed
// entries are still read).
int GetMailQueue(std::string& error, std::vector<MailQueueRecord>& queue);
// 12012, list form; 1 also without an "rcpt" list. Sent even for an empty id.
int GetQueuedMailRecipients(std::string& error, const std::wstring& mailId,
                            std::vector<MailRecipientRecord>& recipients);
// 12013: the raw bytes of the queued mail. 0 read (or success without content),
// 1 empty id (not sent) or no usable reply, 2 refused, 3 no reply.
int GetQueuedMailContent(std::string& error, const std::wstring& mailId, std::string& content);
// 12011 / 12017, pass-fail form; 1 without sending for an empty id.
int DeleteQueuedMail(const std::wstring& mailId);
int ResendQueuedMail(const std::wstring& mailId);
// 12016, pass-fail form.
int ClearMailQueue();

// 12115: the markup of the reply's "stat" element, for the statistics view.
// List form (0 also when "stat" is missing: statistics stays empty).
int GetSystemStatistics(std::string& error, const std::wstring& date, std::string& statistics);
// 12113: the same for the flow chart.
int GetFlowStatistics(std::string& error, std::uint32_t parameter, const std::wstring& date,
                      std::uint32_t view, std::string& statistics);
// 13713, list form (0 also without a "stat" list).
int GetDomainStatistics(std::string& error, const std::wstring& domain,
                        const std::wstring& startDate, const std::wstring& endDate,
                        std::vector<DomainStatRecord>& stats);
// 13813, list form (0 also without a "stat" list).
int GetSessions(std::string& error, bool webmail, std::vector<SessionRecord>& sessions);

// 12213: the server's main domain (UTF-8, as sent). 0 found; 1 not found, also
// on a refusal; 3 no reply.
int GetMainDomain(std::string& mainDomain);
// 12314, text form; 1 without sending when language is empty.
int SetServerLanguage(std::string& error, const std::wstring& language);
