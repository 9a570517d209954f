/*
 * Keeps one registered callback in a function-local static, which is therefore constructed before
 * its first use, however early.
 */
#include "admin/shell/BlockedList.h"

#include <utility>

namespace {
BlockedListOpener& Opener() {
  static BlockedListOpener o;
  return o;
}
}  // namespace

void SetBlockedListOpener(BlockedListOpener opener) { Opener() = std::move(opener); }

bool OpenBlockedList(int listType, CWnd* parent) {
  if (!Opener()) return false;
  Opener()(listType, parent);
  return true;
}
