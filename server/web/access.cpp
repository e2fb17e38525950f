#include "web/access.h"

namespace web {

bool permits(Access access, const session::Session& session) {
    switch (access) {
        case Access::Anyone:
        case Access::Visitor:
            return true;
        case Access::LoggedIn:
            return session.loggedIn;
        case Access::CatalogueAdministrator:
            return session.loggedIn && session.fields.isCatalogueAdministrator();
        case Access::SettingsTab:
            return !session.loggedIn;
    }
    return false;
}

}  // namespace web
