#pragma once
// The mailbox area: its forms, menus and strings, and its node views.
void RegisterMailboxForms();
void RegisterMailboxNodeViews();
// Both of the above.
void RegisterMailboxArea();
