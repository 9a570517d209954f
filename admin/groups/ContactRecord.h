#pragma once
// A public contact of the server's address book: one record type for the address book, the
// contact import and the contact export.
#include "admin/connection/PublicRequests.h"

inline void InitContactRecord(ContactRecord& rec) { rec = ContactRecord(); }
