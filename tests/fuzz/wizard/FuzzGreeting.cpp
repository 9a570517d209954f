// The bytes a service sends as its greeting, one receive of up to 1024 bytes, as the SMTP,
// POP3 and foreign SMTP probes read them. Checked against a byte-by-byte search.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/fuzz/codec/FuzzCommon.h"
#include "wizard/ProbeGreeting.h"

namespace {

bool Holds(const std::string& hay, const std::string& needle) {
  if (needle.empty()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i)
    if (std::memcmp(hay.data() + i, needle.data(), needle.size()) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte gives the receive's outcome: 0xFF a closed connection (0), 0xFE a failed
  // read (-1), else the bytes that follow. Then the system name, the configured greeting and
  // the marker, each ended by 0x1F; the rest is what arrived.
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::string field[3];
  size_t i = 1;
  for (int k = 0; k < 3; ++k) {
    while (i < size && data[i] != 0x1F) field[k].push_back(static_cast<char>(data[i++]));
    if (i < size) ++i;
  }
  char buffer[1024];
  size_t n = size - i < sizeof buffer ? size - i : sizeof buffer;
  std::memcpy(buffer, data + i, n);
  int32_t received = mode == 0xFF ? 0 : mode == 0xFE ? -1 : static_cast<int32_t>(n);

  const std::string greeting = GreetingFromReceive(buffer, received);
  FUZZ_CHECK(greeting.size() == (received > 0 ? n : 0));
  FUZZ_CHECK(std::memcmp(greeting.data(), buffer, greeting.size()) == 0);

  const std::string &systemName = field[0], &configured = field[1], &marker = field[2];
  FUZZ_CHECK(GreetingContains(greeting, marker) == Holds(greeting, marker));
  FUZZ_CHECK(GreetingNamesService(greeting, systemName, configured) ==
             (Holds(greeting, systemName) || Holds(greeting, configured)));
  return 0;
}
