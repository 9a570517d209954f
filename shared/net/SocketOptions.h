// Socket option steps both socket classes take on a fresh handle.
#pragma once

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>

// Receive and send time-outs in whole seconds (0: none).
inline void ApplySocketTimeouts(int handle, int seconds) {
  timeval tv{};
  tv.tv_sec = seconds;
  setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// The send time-out alone, in whole seconds.
inline void ApplySendTimeout(int handle, int seconds) {
  timeval tv{};
  tv.tv_sec = seconds;
  setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Address reuse as asked, an abortive close (no lingering), the time-outs.
inline void ApplyCommonSocketOptions(int handle, bool reuse, int timeoutSeconds) {
  int v = reuse ? 1 : 0;
  setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &v, sizeof v);
  linger l{1, 0};
  setsockopt(handle, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  ApplySocketTimeouts(handle, timeoutSeconds);
}

// Keep-alive on and blocking mode, the last steps of both.
inline void ApplyKeepAliveBlocking(int handle) {
  int v = 1;
  setsockopt(handle, SOL_SOCKET, SO_KEEPALIVE, &v, sizeof v);
  int nb = 0;
  ioctl(handle, FIONBIO, &nb);
}
