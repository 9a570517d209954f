#pragma once
// Forms and strings of the per-mailbox statistics view and its detail sheet.
void RegisterMailboxStatForms();
