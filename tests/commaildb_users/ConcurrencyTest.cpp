// Eight threads authenticating and changing the passwords of their own mailboxes for ten
// seconds: every answer is right and nothing crashes.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/commaildb_users/UsersFixture.h"

namespace {

// Runs eight threads, each with its own interface object and its own mailbox, against one shared
// database. Every round proves the current password, changes it, and checks that the old one fails
// and the new one works. A thread that sees a wrong answer stops at once, and the final passwords
// are checked after all threads have ended.
TEST_F(CommaildbUsersTest, EightThreadsAuthenticateAndChangePasswords) {
  constexpr int kThreads = 8;
  for (int t = 0; t < kThreads; ++t)
    ASSERT_EQ(
        o_->AddUser(Bstr("t" + std::to_string(t)), Bstr(t % 2 ? "example.org" : ""), Bstr("pw-0")),
        0);

  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  // Needs no atomics: each thread writes only its own element, and the main thread reads them
  // after join.
  int rounds[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      CMailDBInterface* o = new CMailDBInterface(module_);
      o->AddRef();
      const Bstr user("t" + std::to_string(t));
      const Bstr domain(t % 2 ? "example.org" : "");
      // Round 0 turns pw-0 into pw-1, so after n completed rounds the password is pw-n. The flag
      // is read only between rounds, which lets a started round finish and keeps that count exact.
      for (int i = 0; !stop.load(); ++i) {
        const Bstr current("pw-" + std::to_string(i)), next("pw-" + std::to_string(i + 1));
        const int16_t before = o->Authenticate(user, domain, current);
        const int16_t change = o->ChangePassword(user, domain, current, next);
        const int16_t stale = o->Authenticate(user, domain, current);
        const int16_t after = o->Authenticate(user, domain, next);
        if (before != 0 || change != 0 || stale != 4 || after != 0) {
          ADD_FAILURE() << "thread " << t << " round " << i << ": " << before << change << stale
                        << after;
          failures.fetch_add(1);
          break;
        }
        rounds[t] = i + 1;
      }
      o->Release();
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(10));
  stop = true;
  for (auto& th : threads) th.join();
  ASSERT_EQ(failures.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_GT(rounds[t], 0) << t;
    EXPECT_EQ(o_->Authenticate(Bstr("t" + std::to_string(t)), Bstr(t % 2 ? "example.org" : ""),
                               Bstr("pw-" + std::to_string(rounds[t]))),
              0);
  }
}

}  // namespace
