// Paired comparison of our code with a peer doing the same work in the same run.
// The two sides run alternately (ours, peer, ours, peer, ...) so that a disk hiccup or a
// burst of load hits both halves of a pair; the figure is the median of the per-pair ratios
// ours/peer, printed with their range and the target it is held against.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct PairedResult {
  double medianRatio = 0;
  double minRatio = 0;
  double maxRatio = 0;
  double medianOurs = 0;  // seconds
  double medianPeer = 0;  // seconds
  bool meetsTarget = false;
};

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs `pairs` pairs (at least 5). `setup` (optional) runs before every timed side and is not
// timed; it gets true before our side and false before the peer's. Each side returns nothing;
// its wall time is measured here.
inline PairedResult RunPaired(const std::string& name, const std::function<void()>& ours,
                              const std::function<void()>& peer, double target, int pairs = 5,
                              const std::function<void(bool)>& setup = {}) {
  using Clock = std::chrono::steady_clock;
  pairs = std::max(pairs, 5);
  std::vector<double> ratios, oursT, peerT;
  auto timed = [&](const std::function<void()>& fn, bool isOurs) {
    if (setup) setup(isOurs);
    auto t0 = Clock::now();
    fn();
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  for (int i = 0; i < pairs; ++i) {
    // Alternate which side goes first so neither always runs on a warm cache.
    double a, b;
    if (i % 2 == 0) {
      a = timed(ours, true);
      b = timed(peer, false);
    } else {
      b = timed(peer, false);
      a = timed(ours, true);
    }
    oursT.push_back(a);
    peerT.push_back(b);
    ratios.push_back(b > 0 ? a / b : 0);
  }
  PairedResult r;
  r.medianRatio = Median(ratios);
  r.minRatio = *std::min_element(ratios.begin(), ratios.end());
  r.maxRatio = *std::max_element(ratios.begin(), ratios.end());
  r.medianOurs = Median(oursT);
  r.medianPeer = Median(peerT);
  r.meetsTarget = r.medianRatio <= target;
  std::printf(
      "%-48s ours %.4f s  peer %.4f s  ratio %.2f (%.2f-%.2f over %d pairs)  target %.2fx: %s\n",
      name.c_str(), r.medianOurs, r.medianPeer, r.medianRatio, r.minRatio, r.maxRatio, pairs,
      target, r.meetsTarget ? "met" : "MISSED");
  std::fflush(stdout);
  return r;
}

// A side that runs fn n times in a row, for work too short to time once.
inline std::function<void()> Repeat(int n, std::function<void()> fn) {
  return [n, fn = std::move(fn)] {
    for (int i = 0; i < n; ++i) fn();
  };
}

// The number of pairs asked for on the command line (the first argument), else `fallback`.
inline int PairsArg(int argc, char** argv, int fallback = 5) {
  return argc > 1 ? std::max(std::atoi(argv[1]), 5) : fallback;
}

}  // namespace bench
