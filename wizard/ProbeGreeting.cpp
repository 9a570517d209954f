#include "wizard/ProbeGreeting.h"

std::string GreetingFromReceive(const char* buffer, int32_t received) {
  return std::string(buffer, received > 0 ? static_cast<size_t>(received) : 0);
}

bool GreetingContains(const std::string& greeting, const std::string& text) {
  return !text.empty() && greeting.find(text) != std::string::npos;
}

bool GreetingNamesService(const std::string& greeting, const std::string& systemName,
                          const std::string& configured) {
  return GreetingContains(greeting, systemName) || GreetingContains(greeting, configured);
}
