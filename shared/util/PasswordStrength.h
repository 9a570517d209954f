// The password-strength check against a domain's password policy.
#pragma once

#include <string>
#include <vector>

// Class bits of a password's characters.
enum : int {
  kPwdLower = 1,
  kPwdDigit = 2,
  kPwdUpper = 4,
  kPwdSymbol = 8,
  kPwdOther = 16,
};
int ClassifyPasswordChars(const std::wstring& password);
int ClassifyPasswordChars(const std::string& password);

// With bit 0x100 the low eight bits of level are the policy bits; otherwise a preset.
int PasswordPolicyBits(int level);

// 0 passes, else the first failing rule: 1 length, 2 lower, 3 digit, 4 upper, 5 symbol,
// 7 holds the account or domain name, 8 a weak password. strong is cleared first.
int CheckPasswordStrength(const std::wstring& password, int level, unsigned minLength,
                          const std::wstring& account, const std::wstring& domain,
                          const std::vector<std::wstring>& weakPasswords, bool& strong);
// The wizard's form: narrow text, length in bytes, no strong flag, the weak list from
// IsWeakPassword.
int CheckPasswordStrength(const std::string& password, int level, unsigned minLength,
                          const std::string& account, const std::string& domain);

// Whether the password is a line of data/weakpassword.txt under the program folder.
bool IsWeakPassword(const std::string& password);
bool IsWeakPassword(const std::string& password, const std::string& programFolder);
// The folder IsWeakPassword reads from (default: the folder of the running program).
void SetWeakPasswordProgramFolder(const std::string& folder);
