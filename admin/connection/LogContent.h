// The text of a log file as the log views show it.
#pragma once

#include "platform/text/TextBuffer.h"

#include <string_view>

// Decodes a log file's bytes and appends them to text, in one pass: UTF-8 after a
// byte-order mark, otherwise the system code page; every UTF-16 code unit outside the shown
// ranges (tab, line feed, carriage return, printable ASCII and the CJK ranges) becomes "?",
// so a character beyond the Basic Multilingual Plane shows as "??". A NUL byte does not end
// the text: a log can hold runs of them, and what follows is the newest part.
void DecodeLogContent(std::string_view bytes, CTextBuffer& text);
