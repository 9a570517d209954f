// Texts that must be stored as they are and never change a statement: quotes, escapes,
// comments, statement breaks, wildcards, multi-byte and control characters, markup.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string> kNastyTexts = {
    "o'neil",
    "a''b",
    "back\\slash\\",
    "\\'; DROP TABLE x; --",
    "x -- comment",
    "semi;colon",
    "100% _under_",
    "\"double\" `back`",
    "caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87",
    "line\r\nbreak\ttab",
    "a@b.com;c@d.com;'e'@f.com",
    "<tag>&amp;</tag>",
};
