#include "shared/util/PasswordStrength.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <type_traits>
#include <mutex>
#include <sstream>

namespace {

const char kSymbols[] = "`~!@#$%^&*()-_+=\\|[]{};:'\",<.>/?";

int ClassOf(unsigned long c) {
    if (c >= 'a' && c <= 'z') return kPwdLower;
    if (c >= '0' && c <= '9') return kPwdDigit;
    if (c >= 'A' && c <= 'Z') return kPwdUpper;
    if (c > 0 && c < 128 && std::strchr(kSymbols, static_cast<int>(c))) return kPwdSymbol;
    return kPwdOther;
}

template <class Str>
int CheckRules(const Str& password, int level, unsigned minLength, const Str& account, const Str& domain,
               const std::function<bool(const Str&)>& isWeak, bool* strong) {
    bool strongFlag = false;
    int policy = PasswordPolicyBits(level);
    size_t n = password.size();
    bool isShort = n < 10;
    if (policy & 0x01) {
        if (n < minLength) return 1;
        if (n > static_cast<size_t>(minLength) + 5) strongFlag = true;
    } else if (!isShort) {
        strongFlag = true;
    }
    int classes = 0;
    for (auto c : password) classes |= ClassOf(static_cast<unsigned long>(static_cast<std::make_unsigned_t<decltype(c)>>(c)));
    static const struct { int bit, cls, code; } rules[] = {
        {0x02, kPwdLower, 2}, {0x04, kPwdDigit, 3}, {0x08, kPwdUpper, 4}, {0x10, kPwdSymbol, 5}};
    for (const auto& r : rules) {
        if (policy & r.bit) {
            if (!(classes & r.cls)) return r.code;
        } else if ((classes & r.cls) && !isShort) {
            strongFlag = true;
        }
    }
    if ((classes & kPwdOther) && !isShort) strongFlag = true;
    if (strong) *strong = strongFlag;
    if (policy & 0x40) {
        if (!account.empty() && password.find(account) != Str::npos) return 7;
        if (!domain.empty() && password.find(domain) != Str::npos) return 7;
    }
    if ((policy & 0x80) && isWeak && isWeak(password)) return 8;
    return 0;
}

std::mutex g_folderLock;
std::string g_folder;

std::string RunningProgramFolder() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int ClassifyPasswordChars(const std::wstring& password) {
    int classes = 0;
    for (wchar_t c : password) classes |= ClassOf(static_cast<unsigned long>(c));
    return classes;
}

int ClassifyPasswordChars(const std::string& password) {
    int classes = 0;
    for (char c : password) classes |= ClassOf(static_cast<unsigned char>(c));
    return classes;
}

int PasswordPolicyBits(int level) {
    if (level & 0x100) return level & 0xFF;
    switch (level) {
    case 0: return 0xE7;
    case 1: return 0xEF;
    case 2: return 0xFF;
    case 3: return 0x00;
    default: return 0xEF;
    }
}

int CheckPasswordStrength(const std::wstring& password, int level, unsigned minLength, const std::wstring& account,
                          const std::wstring& domain, const std::vector<std::wstring>& weakPasswords, bool& strong) {
    strong = false;
    bool s = false;
    std::function<bool(const std::wstring&)> weak = [&weakPasswords](const std::wstring& p) {
        for (const auto& w : weakPasswords)
            if (w == p) return true;
        return false;
    };
    int code = CheckRules(password, level, minLength, account, domain, weak, &s);
    strong = s;
    return code;
}

int CheckPasswordStrength(const std::string& password, int level, unsigned minLength, const std::string& account,
                          const std::string& domain) {
    // The wizard's presets carry 0x100 beside the same bits.
    std::function<bool(const std::string&)> weak = [](const std::string& p) { return IsWeakPassword(p); };
    return CheckRules(password, level, minLength, account, domain, weak, nullptr);
}

bool IsWeakPassword(const std::string& password, const std::string& programFolder) {
    std::ifstream in(programFolder + "/data/weakpassword.txt", std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t b = line.find_first_not_of(" \r\n");
        size_t e = line.find_last_not_of(" \r\n");
        line = b == std::string::npos ? std::string() : line.substr(b, e - b + 1);
        if (line == password) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

bool IsWeakPassword(const std::string& password) {
    std::string folder;
    {
        std::lock_guard<std::mutex> g(g_folderLock);
        folder = g_folder;
    }
    if (folder.empty()) folder = RunningProgramFolder();
    return IsWeakPassword(password, folder);
}

void SetWeakPasswordProgramFolder(const std::string& folder) {
    std::lock_guard<std::mutex> g(g_folderLock);
    g_folder = folder;
}
