#include "admin/passwords.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "admin/schema.h"
#include "common/password.h"
#include "sqlite_ledger.h"

namespace {

bool verifies(const std::string& hash, const std::string& password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

TEST(AdminPasswords, HashesEachPlainPasswordOnceAndLeavesTheRestAlone) {
    admin_test::SqliteLedger ledger;
    db::Connection& connection = ledger.connection();
    admin::createTables(connection);
    std::string existing = common::hashPassword("kept");
    connection.execute(
        "INSERT INTO musr (USRCODE, USRLOG, USRPASS) VALUES "
        "('1', 'plain', 'secret'), ('2', 'empty', ''), ('3', 'hashed', :hash), ('4', 'none', NULL)",
        {{"hash", existing}});

    EXPECT_EQ(admin::hashStoredPasswords(connection), 2);
    EXPECT_EQ(admin::hashStoredPasswords(connection), 0);

    auto password = [&](const char* login) {
        return connection
            .query("SELECT USRPASS FROM musr WHERE USRLOG = :l", {{"l", std::string(login)}})
            .rows.at(0)
            .textOrNull("USRPASS");
    };
    EXPECT_TRUE(verifies(*password("plain"), "secret"));
    EXPECT_TRUE(verifies(*password("empty"), ""));
    EXPECT_EQ(*password("hashed"), existing);
    EXPECT_FALSE(password("none").has_value());
}

}  // namespace
