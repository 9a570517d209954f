// The chunking rule of CBlockSocket::SendAll, apart from the socket so it can be checked alone.
#pragma once

#include <algorithm>
#include <cstdint>

constexpr uint32_t kSendChunkBytes = 8192;

// Calls send(chunk, n) with at most 8192 bytes until length bytes went; gives up at the fifth
// send in a row that moves nothing and returns the bytes sent so far.
template <class SendFn>
uint32_t SendInChunks(SendFn&& send, const char* data, uint32_t length) {
  uint32_t sent = 0;
  int empty = 0;
  while (sent < length) {
    uint32_t n = std::min(length - sent, kSendChunkBytes);
    int32_t moved = send(data + sent, static_cast<int32_t>(n));
    if (moved > 0) {
      sent += static_cast<uint32_t>(moved);
      empty = 0;
    } else {
      if (empty > 3) break;
      ++empty;
    }
  }
  return sent;
}
