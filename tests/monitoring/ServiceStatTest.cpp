// The per-service counters read from a day's "stat" markup and the rows of the tree.
#include "admin/monitoring/ServiceStat.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The value shown for a caption within a heading of the formatted tree.
std::wstring Shown(const std::vector<ServiceStatSection>& s, int heading, int caption) {
  // Returns the first match, and a marker no row would show when heading or caption is absent, so
  // a missing row is not mistaken for an empty value.
  for (const auto& g : s)
    if (g.headingId == heading)
      for (const auto& l : g.lines)
        if (l.captionId == caption) return l.value;
  return L"<missing>";
}

TEST(ServiceStatGroups, EveryRowNamesAFieldOfItsRecord) {
  const auto& groups = ServiceStatGroups();
  ASSERT_EQ(groups.size(), 11u);
  std::vector<int> headings;
  for (const auto& g : groups) headings.push_back(g.headingId);
  EXPECT_EQ(headings, (std::vector<int>{61297, 61354, 63034, 61298, 61355, 62711, 62718, 61376,
                                        61383, 61299, 61300}));
  ServiceStats zero;
  for (const auto& g : groups) {
    std::set<std::string> fields;
    for (const auto& r : g.rows) {
      // Starts at 1 so that a lookup which reports success without writing the value is caught:
      // the record is fresh, and 0 is expected.
      uint64_t v = 1;
      EXPECT_TRUE(zero.Value(g.service, r.field, v)) << g.service << "/" << r.field;
      EXPECT_EQ(v, 0u);
      // insert reports false for a name already in the set, so one field shown by two rows of a
      // group fails.
      EXPECT_TRUE(fields.insert(r.field).second) << "repeated " << r.field;
    }
  }
  // The queue group shows filtered, looped, delayed, bounced and virus last, in that order.
  const auto& q = groups.back().rows;
  std::vector<std::string> tail;
  // With 14 rows in the queue group this covers indexes 9 to 13, filter through virus.
  for (size_t i = q.size() - 5; i < q.size(); ++i) tail.push_back(q[i].field);
  EXPECT_EQ(tail, (std::vector<std::string>{"filter", "loop", "delay", "bounce", "virus"}));
}

struct StatCase {
  const char* name;
  const char* markup;
  int heading, caption;
  const wchar_t* shown;
};

TEST(ServiceStatReading, RepliesToRows) {
  // Names match by exact case, and a repeated service element replaces the earlier one whole: the
  // second pop3 has no retrmsgs, so the 9 of the first becomes 0. Byte fields step by 1024: 1023
  // stays in B, 1024 becomes 1.00 KB, 1536 becomes 1.50 KB. A count of -1 wraps in 32 bits to
  // 4294967295.
  const StatCase cases[] = {
      {"smtp only shows zeros elsewhere", "<stat><smtp><connect>5</connect></smtp></stat>",
       61354, 61302, L"0"},
      {"smtp read", "<stat><smtp><connect>5</connect></smtp></stat>", 61297, 61302, L"5"},
      {"capital SMTP not matched", "<stat><SMTP><connect>5</connect></SMTP></stat>", 61297,
       61302, L"0"},
      {"capital field not matched", "<stat><smtp><Connect>5</Connect></smtp></stat>", 61297,
       61302, L"0"},
      {"second element wins",
       "<stat><pop3><connect>1</connect><retrmsgs>9</retrmsgs></pop3>"
       "<pop3><connect>2</connect></pop3></stat>",
       61298, 61307, L"2"},
      {"second element starts from zeros",
       "<stat><pop3><connect>1</connect><retrmsgs>9</retrmsgs></pop3>"
       "<pop3><connect>2</connect></pop3></stat>",
       61298, 61372, L"0"},
      {"field twice keeps the last", "<stat><admin><connect>1</connect><connect>3</connect></admin></stat>",
       61299, 61311, L"3"},
      {"1023 B", "<stat><smtp><sendbytes>1023</sendbytes></smtp></stat>", 61297, 61305, L"1023 B"},
      {"1 KB", "<stat><smtp><sendbytes>1024</sendbytes></smtp></stat>", 61297, 61305, L"1.00 KB"},
      {"1 MB", "<stat><smtp><sendbytes>1048576</sendbytes></smtp></stat>", 61297, 61305,
       L"1.00 MB"},
      {"1 GB", "<stat><smtp><sendbytes>1073741824</sendbytes></smtp></stat>", 61297, 61305,
       L"1.00 GB"},
      {"leading digits", "<stat><queue><loop>12abc</loop></queue></stat>", 61300, 61314, L"12"},
      {"no digits", "<stat><queue><loop>abc</loop></queue></stat>", 61300, 61314, L"0"},
      {"negative count shows unsigned", "<stat><queue><virus>-1</virus></queue></stat>", 61300,
       61317, L"4294967295"},
      {"time ignored, queue bytes", "<stat><queue><time>1</time><bytes>2048</bytes></queue></stat>",
       61300, 61319, L"2.00 KB"},
      {"ssl imap appended bytes", "<stat><imap4ssl><appendbytes>1536</appendbytes></imap4ssl></stat>",
       62718, 61369, L"1.50 KB"},
  };
  for (const auto& c : cases) {
    // Fresh counters for each case; with a shared record a value read for an earlier case could
    // answer for a later one.
    ServiceStats s;
    ASSERT_TRUE(ReadServiceStats(c.markup, s)) << c.name;
    auto rows = FormatServiceStats(s);
    // Groups the markup does not mention still get their rows, filled with zeros.
    EXPECT_EQ(rows.size(), 11u) << c.name;
    EXPECT_EQ(Shown(rows, c.heading, c.caption), c.shown) << c.name;
  }
}

TEST(ServiceStatReading, NothingToReadLeavesTheCounters) {
  ServiceStats s;
  // A nonzero seed shows that a failed read leaves the record as it was; with 0 a wrongly cleared
  // counter would pass. The markup under another root carries a connect of 1, which must not get
  // in either.
  s.smtp.connect = 7;
  EXPECT_FALSE(ReadServiceStats("", s));
  EXPECT_FALSE(ReadServiceStats("<other><smtp><connect>1</connect></smtp></other>", s));
  EXPECT_FALSE(ReadServiceStats("not markup", s));
  EXPECT_EQ(s.smtp.connect, 7u);
}

}  // namespace
