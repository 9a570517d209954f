#pragma once
// What the service probes make of the greeting a service sends: kept apart from the socket
// work so that it can be checked on any bytes.

#include <cstdint>
#include <string>

// The greeting of one receive into buffer: its first received bytes, none when the receive
// gave 0 or less.
std::string GreetingFromReceive(const char* buffer, int32_t received);

// True when the greeting holds text as an exact, case-sensitive substring; an empty text
// never counts.
bool GreetingContains(const std::string& greeting, const std::string& text);

// An SMTP or POP3 greeting that names the service: it holds the system name or the
// configured greeting text.
bool GreetingNamesService(const std::string& greeting, const std::string& systemName,
                          const std::string& configured);
