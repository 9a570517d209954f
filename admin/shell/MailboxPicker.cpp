/*
 * Keeps one replaceable factory in a static created on first use, and builds each requested dialog
 * through it.
 */
#include "admin/shell/MailboxPicker.h"

namespace {
MailboxPickerFactory& Factory() {
  static MailboxPickerFactory f;
  return f;
}
}  // namespace

void SetMailboxPickerFactory(MailboxPickerFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<CMailboxPickerDialog> MakeMailboxPickerDialog() {
  return Factory() ? Factory()() : nullptr;
}
