#include "app/server_settings.h"

#include <cstdlib>
#include <string>

namespace app {

ServerSettings ServerSettings::withTestOverrides() {
    ServerSettings settings;
    if (const char* port = std::getenv("SALARY_TEST_PORT"))
        settings.port = static_cast<uint16_t>(std::stoul(port));
    if (const char* timeout = std::getenv("SALARY_TEST_SESSION_TIMEOUT_MS"))
        settings.sessionTimeout = std::chrono::milliseconds(std::stoll(timeout));
    if (const char* timeout = std::getenv("SALARY_TEST_VISITOR_TIMEOUT_MS"))
        settings.visitorTimeout = std::chrono::milliseconds(std::stoll(timeout));
    return settings;
}

}  // namespace app
