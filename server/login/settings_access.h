#pragma once
// The database settings tab answers only browsers on the server's own machine, or browsers that
// give the setup key kept in files/etc/setup.key. A request that a proxy forwarded is never
// taken as one of the machine's own: with a proxy on the server, every client is loopback.
#include <string>

#include "app/server_module.h"

namespace login {

bool settingsAllowed(const app::ServerModule& server, const std::string& clientAddress,
                     bool forwarded, const std::string& givenKey);

}  // namespace login
