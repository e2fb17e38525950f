#include "admin/passwords.h"

#include "common/password.h"

namespace admin {

int hashStoredPasswords(db::Connection& connection) {
    auto users = connection.query("SELECT USRCODE, USRPASS FROM musr WHERE USRPASS IS NOT NULL");
    int hashed = 0;
    for (const db::Row& user : users.rows) {
        std::string plain = user.text("USRPASS");
        if (common::isArgon2idHash(plain)) continue;
        // Matching the old value too leaves a row alone that changed since it was read.
        hashed += static_cast<int>(connection.execute(
            "UPDATE musr SET USRPASS = :hash WHERE USRCODE = :code AND USRPASS = :plain",
            {{"hash", common::hashPassword(plain)},
             {"code", user.text("USRCODE")},
             {"plain", plain}}));
    }
    return hashed;
}

}  // namespace admin
