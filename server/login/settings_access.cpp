#include "login/settings_access.h"

#include <sodium.h>

#include <fstream>

#include "web/web_server.h"

namespace login {
namespace {

std::string setupKey(const app::ServerModule& server) {
    std::ifstream file(server.dataFile("etc/setup.key"));
    std::string key;
    std::getline(file, key);
    key.erase(key.find_last_not_of(" \t\r\n") + 1);
    return key;
}

}  // namespace

bool settingsAllowed(const app::ServerModule& server, const std::string& clientAddress,
                     bool forwarded, const std::string& givenKey) {
    if (!forwarded && web::isLoopback(clientAddress)) return true;
    std::string key = setupKey(server);
    return !key.empty() && key.size() == givenKey.size() &&
           sodium_memcmp(key.data(), givenKey.data(), key.size()) == 0;
}

}  // namespace login
