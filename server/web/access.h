#pragma once
// Who may make a call. Every refusal, whether by a route's access or by a handler throwing
// Forbidden, answers 403 with an error box.
#include "session/session.h"

namespace web {

enum class Access {
    Anyone,                  // no session at all: the health call for monitors
    Visitor,                 // any session, logged in or not
    LoggedIn,                // the main window's calls
    CatalogueAdministrator,  // logged in as the one user who may change the item catalogue
    SettingsTab,             // the login screen's database settings: only before the login
};

bool permits(Access access, const session::Session& session);

}  // namespace web
