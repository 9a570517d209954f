#pragma once
// The address book's Import command: the "Import Contact" wizard over the view's domains.
#include <string>
#include <vector>

class CWnd;

// domains: the names of the server's domains as the view last read them (an address in one
// of them makes an internal contact). True when the wizard ended with Finish, after which
// the caller reads its list again; false after Cancel, when nothing was sent.
bool RunLdapUserImport(CWnd* parent, const std::vector<std::wstring>& domains);
