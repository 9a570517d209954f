// The text of a log file as the log views show it, and the log file request's reply read
// either whole or as it arrives.
#pragma once

#include "admin/connection/Connection.h"
#include "admin/connection/Outcomes.h"
#include "platform/text/TextBuffer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Decodes a log file's bytes and appends them to text, in one pass: UTF-8 after a
// byte-order mark, otherwise the system code page; every UTF-16 code unit outside the shown
// ranges (tab, line feed, carriage return, printable ASCII and the CJK ranges) becomes "?",
// so a character beyond the Basic Multilingual Plane shows as "??". A NUL byte does not end
// the text: a log can hold runs of them, and what follows is the newest part.
void DecodeLogContent(std::string_view bytes, CTextBuffer& text);

// A content reply arrived whole when its content (the first "<content>" to the last
// "</content>") is closed and the end marker follows: the content's own bytes may hold
// anything, an end marker among them. A reply without content needs an end marker.
bool ContentReplyComplete(std::string_view reply);

// The log reply's reading: the content (the bytes between the first "<content>" and the last
// "</content>") decoded into content, and the file's name, the file list (sorted) and the days
// read only before or after it, since a log can hold any text, those tags included.
// kTextNoReply for an empty reply, kTextUnusable for one not complete; a reply without content
// gives its result. content is expected empty.
TextOutcome ReadLogReply(std::string_view reply, std::string& error, std::wstring& fileName,
                         CTextBuffer& content, std::vector<std::wstring>& fileList, int& logDays);

class CLogContentDecoder;

// The name the decoding thread goes by.
inline constexpr const char* kDecodingThreadName = "log decode";

// The same reading, done as the reply's blocks arrive: the bytes before the content are kept,
// the content is decoded into the text on a thread of its own while the next blocks come in,
// and only the last blocks (those from the last "</content>" seen on) are kept, since the
// content's true end is known only once the reply has ended. Finish then cuts the text back to
// where that end lies. Gives exactly what ReadLogReply gives for the whole reply.
class CLogReplyStream : public IReplySink {
 public:
  explicit CLogReplyStream(CTextBuffer& text);
  ~CLogReplyStream() override;
  CLogReplyStream(const CLogReplyStream&) = delete;
  CLogReplyStream& operator=(const CLogReplyStream&) = delete;

  void Take(std::unique_ptr<char[]>& block, std::size_t n) override;
  void Reset() override;
  // After the reply's last block: waits for the decoding and reads the reply.
  TextOutcome Finish(std::string& error, std::wstring& fileName,
                     std::vector<std::wstring>& fileList, int& logDays);
  // The reply is not wanted (a local answer came instead): the decoding stops, the text is
  // emptied.
  void Abandon();
  // Whether the decoding thread runs.
  bool Decoding() const { return m_thread.joinable(); }

 private:
  // A piece of the reply after "<content>", kept while the content's end may lie in it.
  struct Piece;
  void Run();
  void Drain();
  void Guarded(std::unique_ptr<char[]> block, std::size_t n);
  void Process(std::unique_ptr<char[]> block, std::size_t n);
  void Content(std::unique_ptr<char[]> block, std::string copy, std::size_t n,
               std::uint64_t offset);
  void ScanTags(const char* p, std::size_t n, std::uint64_t base);
  void CheckTag(const char* p, std::size_t n, std::uint64_t at);
  void Give(std::unique_ptr<char[]> block);
  void Stop();
  void Clean();

  CTextBuffer& m_text;
  // shared with the decoding thread, under m_lock
  std::mutex m_lock;
  std::condition_variable m_wake, m_idle, m_room;
  std::deque<std::pair<std::unique_ptr<char[]>, std::size_t>> m_queue;
  std::vector<std::unique_ptr<char[]>> m_free;
  bool m_busy = false, m_stop = false;
  bool m_inline = false;  // no thread could be started: blocks are decoded as they come
  std::thread m_thread;
  // the decoding's own, touched by the owner only while the thread is idle
  std::uint64_t m_total = 0;  // reply bytes taken
  bool m_inContent = false;   // "<content>" was found
  bool m_failed = false;      // memory ran out
  std::string m_before;       // the reply up to "<content>" (all of it while not found)
  std::unique_ptr<CLogContentDecoder> m_decoder;
  std::vector<Piece> m_kept;
  char m_tail[16] = {};  // the last bytes, whose tags are not known yet
  std::size_t m_tailSize = 0;
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};
  std::uint64_t m_lastClose = kNone, m_lastEnd = kNone;  // "</content>", "</protocol>"
};
