#include "workspace/main_window.h"

namespace workspace {

std::string windowCaption(const app::ServerSettings& settings, const session::SessionFields& fields) {
    return "Marisco Salary v." + settings.version + " Server : " + fields.ServerName +
           " User : " + fields.UserName;
}

// Exact comparison: the login already removed trailing blanks from the code.
bool canEditCatalogue(const session::SessionFields& fields) {
    return fields.UserCode == kCatalogueAdministrator;
}

}  // namespace workspace
