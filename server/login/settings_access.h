#pragma once
// The database settings tab answers only browsers on the server's own machine, or browsers that
// give the setup key kept in files/etc/setup.key.
#include <string>

#include "app/server_module.h"

namespace login {

bool settingsAllowed(const app::ServerModule& server, const std::string& clientAddress,
                     const std::string& givenKey);

}  // namespace login
