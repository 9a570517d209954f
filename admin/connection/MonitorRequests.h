// Requests of the monitoring views and the shell: log files (117), the mail
// queue (120), statistics (121, 137), sessions (138), the main domain (122) and
// the server language (123).
//
// The outcome forms are those of Outcomes.h; a refusal's "result" text goes to
// the error text. Nothing here throws or shows a message.
#pragma once

#include "admin/connection/Records.h"
#include "platform/text/TextBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

// 11713, text form. fileName is sent and replaced by the reply's; content,
// fileList (sorted) and logDays are filled from the reply's bytes: the content is
// decoded into the text while the reply arrives (CLogReplyStream, LogContent.h), and
// the name, the list and the days are read only outside the content. Not sent when fileName is empty;
// kTextSuccess when the reply named days, files, a file or a whole content, or
// succeeded without content.
TextOutcome GetLogFile(std::string& error, const std::wstring& date, std::wstring& fileName,
                       CTextBuffer& content, std::vector<std::wstring>& fileList, int& logDays);
// The same with the content as wide text.
TextOutcome GetLogFile(std::string& error, const std::wstring& date, std::wstring& fileName,
                       std::wstring& content, std::vector<std::wstring>& fileList, int& logDays);
// 11716 / 11711, text form; kTextUnusable without sending when fileName is empty.
TextOutcome EmptyLogFile(std::string& error, const std::wstring& fileName);
TextOutcome DeleteLogFile(std::string& error, const std::wstring& fileName);

// 12015, list form; kListQueueOverfull when the server reports its queue
// overfull (the listed entries are still read). An unusable reply counts as none.
ListOutcome GetMailQueue(std::string& error, std::vector<MailQueueRecord>& queue);
// 12012, list form ("rcpt" required). Sent even for an empty id.
ListOutcome GetQueuedMailRecipients(std::string& error, const std::wstring& mailId,
                                    std::vector<MailRecipientRecord>& recipients);
// 12013: the raw bytes of the queued mail, text form: kTextSuccess read (or
// success without content); kTextUnusable also for an empty id (not sent).
TextOutcome GetQueuedMailContent(std::string& error, const std::wstring& mailId,
                                 std::string& content);
// 12011 / 12017, pass-fail form; fails without sending for an empty id.
PassFailOutcome DeleteQueuedMail(const std::wstring& mailId);
PassFailOutcome ResendQueuedMail(const std::wstring& mailId);
// 12016, pass-fail form.
PassFailOutcome ClearMailQueue();

// 12115: the markup of the reply's "stat" element, for the statistics view.
// List form (kListRead also when "stat" is missing: statistics stays empty); a value that held
// a NUL is left out and noted as a list's item is (TakeUnshowableBytes).
ListOutcome GetSystemStatistics(std::string& error, const std::wstring& date,
                                std::string& statistics);
// 12113: the same for the flow chart.
ListOutcome GetFlowStatistics(std::string& error, std::uint32_t parameter, const std::wstring& date,
                              std::uint32_t view, std::string& statistics);
// 13713, list form (kListRead also without a "stat" list).
ListOutcome GetDomainStatistics(std::string& error, const std::wstring& domain,
                                const std::wstring& startDate, const std::wstring& endDate,
                                std::vector<DomainStatRecord>& stats);
// 13813, list form (kListRead also without a "stat" list).
ListOutcome GetSessions(std::string& error, bool webmail, std::vector<SessionRecord>& sessions);

// 12213: the server's main domain (UTF-8, as sent), text form: kTextSuccess
// found; kTextUnusable not found, also on a refusal (never kTextRefused).
TextOutcome GetMainDomain(std::string& mainDomain);
// 12314, text form; kTextUnusable without sending when language is empty.
TextOutcome SetServerLanguage(std::string& error, const std::wstring& language);
