#include "workspace/main_window.h"

namespace workspace {

std::string windowCaption(const app::ServerSettings& settings,
                          const session::SessionFields& fields) {
    return "Marisco Salary v." + settings.version + " Server : " + fields.ServerName +
           " User : " + fields.UserName;
}

}  // namespace workspace
