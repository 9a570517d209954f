// The connect with its certificate check, as the round trip makes a connection again (used
// inside admin/connection only; ConnectServer in Connection.h is its public form).
#pragma once

#include "admin/connection/Connection.h"

#include <string>

namespace roundtrip {

class CancelGate;

// ConnectServer; with a gate, Cancel there ends the connect or the handshake under way.
bool ConnectWith(const std::wstring& host, unsigned port, CBlockSocket& socket,
                 ConnectPrompt prompt, std::wstring* failure, CancelGate* gate);

}  // namespace roundtrip
