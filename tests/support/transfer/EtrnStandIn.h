// A stateful stand-in for the ETRN entries (module 113): entries kept by id, so what a test
// adds, changes or deletes through the program is what the next list shows. Other commands
// get result 1003. Safe to use from the server's threads.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "tests/support/standin/StandIn.h"

class EtrnStandIn {
 public:
  using Fields = std::map<std::string, std::string>;  // element -> value

  // An entry; its "etrnid" is given out when absent. The id.
  int Add(Fields entry);
  bool Has(int id) const;
  Fields Entry(int id) const;  // empty when there is none
  size_t Count() const;
  std::map<int, Fields> Entries() const;  // every entry by id

  StandInReply Handle(const StandInRequest& r);
  StandInHandler Handler() {
    return [this](const StandInRequest& r) { return Handle(r); };
  }

 private:
  mutable std::mutex m_lock;
  std::map<int, Fields> m_entries;
  int m_next = 1;
};
