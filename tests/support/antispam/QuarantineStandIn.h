// A stateful stand-in for the quarantine (module 140) and the other requests of the
// quarantine, image filter and statistics views: 14015 lists a held day (the day list and
// its items; an empty date asks for the day named by SetCurrentDay), 14017 and 14011 take the
// named ids out of every day, 14013 sends a message's raw bytes as they stand, 13912 clears
// the cache, 13918 answers with the recognised text, 13915 with the scripted rows. Every other
// request goes to the fallback handler (the settings document). Safe from the server's threads.
#pragma once

#include "tests/support/standin/StandIn.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class QuarantineStandIn {
 public:
  using Item = std::vector<std::pair<std::string, std::string>>;  // element, UTF-8 text

  explicit QuarantineStandIn(StandInHandler fallback = {}) : m_fallback(std::move(fallback)) {}

  // The days the reply lists (none: no "date" element) and each day's messages.
  void SetDays(std::vector<std::string> days, bool listDays = true);
  void SetCurrentDay(const std::string& day);
  void SetItems(const std::string& day, std::vector<Item> items);
  std::vector<std::uint32_t> Ids(const std::string& day) const;
  // A message's bytes; cutAtMarker sends the reply so that a TLS record ends right after
  // the first "</protocol>" inside them.
  void SetMessage(std::uint32_t id, std::string bytes, bool cutAtMarker = false);
  void SetOcrText(std::string utf8);
  void SetStats(std::vector<Item> rows);

  // A day of n items with ids from 1, for the benchmarks.
  static std::vector<Item> MakeItems(std::uint32_t n);
  // The 14015 reply for a date.
  std::string ListReply(const std::string& date) const;

  StandInReply Handle(const StandInRequest& r);
  StandInHandler Handler() {
    return [this](const StandInRequest& r) { return Handle(r); };
  }

 private:
  mutable std::mutex m_lock;
  StandInHandler m_fallback;
  std::vector<std::string> m_days;
  bool m_listDays = false;
  std::string m_current;
  std::map<std::string, std::vector<Item>> m_items;
  std::map<std::uint32_t, std::pair<std::string, bool>> m_messages;
  std::string m_ocr;
  std::vector<Item> m_stats;
};
