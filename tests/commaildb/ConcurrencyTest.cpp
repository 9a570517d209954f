// Objects on several threads at once ("Both" threading), with InitControl called again while
// they work: every row arrives and nothing crashes.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/commaildb/CorvielFixture.h"

namespace {

TEST_F(CorvielTest, EightThreadsWithInitControlInTheMiddleLoseNoRow) {
  IMailDBInterface* setup = Init();
  ASSERT_NE(setup, nullptr);
  ASSERT_EQ(setup->AddDomain(Bstr("primary.org")), 0);

  constexpr int kThreads = 8;
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  int made[kThreads] = {};
  std::vector<IMailDBInterface*> objects;
  for (int t = 0; t < kThreads; ++t) objects.push_back(NewObject());
  for (auto* o : objects) ASSERT_NE(o, nullptr);

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      IMailDBInterface* o = objects[t];
      for (int i = 0; !stop.load(); ++i) {
        const std::string domain = "t" + std::to_string(t) + "-" + std::to_string(i) + ".org";
        const std::string group = "g" + std::to_string(t) + "x" + std::to_string(i);
        bool ok = o->AddDomain(Bstr(domain)) == 0 &&
                  o->ModifyDomainFlow(Bstr(domain), i, 1, 2, 3, 4, 5) == 0 &&
                  o->AddGroup(Bstr(group), Bstr(domain), Bstr("d"), Bstr("a@" + domain), 1,
                              Bstr("")) == 0 &&
                  o->AddGroupMember(Bstr(group), Bstr(domain), Bstr("b@primary.org")) == 0 &&
                  Take(o->GetGroupMember(Bstr(group), Bstr(domain))) == "a@" + domain + ";b" &&
                  o->ModifyGroup3(Bstr(group), Bstr(domain), static_cast<int16_t>(i), 1) == 0;
        if (!ok) {
          failures.fetch_add(1);
          ADD_FAILURE() << "thread " << t << " step " << i;
          return;
        }
        made[t] = i + 1;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(5));
  IMailDBInterface* again = NewObject();
  ASSERT_NE(again, nullptr);
  for (int k = 0; k < 3; ++k) again->InitControl(Bstr(prog_));
  std::this_thread::sleep_for(std::chrono::seconds(5));
  stop = true;
  for (auto& th : threads) th.join();
  ASSERT_EQ(failures.load(), 0);

  int total = 0;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_GT(made[t], 0) << "thread " << t;
    total += made[t];
  }
  EXPECT_EQ(SqlValue("domain.db", "SELECT count(*) FROM domain WHERE domain LIKE 't%'"),
            std::to_string(total));
  EXPECT_EQ(
      SqlValue("mailgroup.db", "SELECT count(*) FROM mailgroup WHERE memberlist LIKE 'a@%;b'"),
      std::to_string(total));
  EXPECT_EQ(SqlValue("domain.db", "SELECT count(*) FROM domain WHERE type=1"), "1");
  EXPECT_EQ(Take(again->GetDBPath()), prog_);
}

}  // namespace
