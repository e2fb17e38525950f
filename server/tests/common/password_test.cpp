#include "common/password.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace {

std::string hashOf(const std::string& password) {
    char hash[crypto_pwhash_STRBYTES];
    EXPECT_EQ(sodium_init() >= 0, true);
    EXPECT_EQ(crypto_pwhash_str_alg(hash, password.data(), password.size(),
                                    crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                    crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13),
              0);
    return hash;
}

TEST(Password, VerifiesArgon2idHashesAndLegacyPlainText) {
    const std::string hash = hashOf("ลับมาก1");
    struct Case {
        std::string stored, typed;
        bool matches;
    } cases[] = {
        {hash, "ลับมาก1", true}, {hash, "ลับมาก2", false}, {hash, "", false},
        {"admin", "admin", true}, {"admin", "Admin", false}, {"admin", "admin ", false},
        {"", "", true},           {"", "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::passwordMatches(c.stored, c.typed), c.matches)
            << c.stored.substr(0, 12) << " / " << c.typed;
}

TEST(Password, HashIsArgon2idAndVerifiesOnlyItsPassword) {
    std::string hash = common::hashPassword("รหัส ผ่าน");
    EXPECT_TRUE(common::isArgon2idHash(hash));
    EXPECT_TRUE(common::passwordMatches(hash, "รหัส ผ่าน"));
    EXPECT_FALSE(common::passwordMatches(hash, "รหัส ผ่าน "));
    EXPECT_NE(common::hashPassword("รหัส ผ่าน"), hash);  // salted
}

TEST(Password, RecognisesOnlyArgon2idHashes) {
    EXPECT_TRUE(common::isArgon2idHash("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"));
    EXPECT_FALSE(common::isArgon2idHash("$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA"));
    EXPECT_FALSE(common::isArgon2idHash(" $argon2id$"));
    EXPECT_FALSE(common::isArgon2idHash("admin"));
    EXPECT_FALSE(common::isArgon2idHash(""));
}

}  // namespace
