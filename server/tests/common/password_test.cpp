#include "common/password.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <optional>
#include <vector>

namespace {

std::string hashOf(const std::string& password) {
    char hash[crypto_pwhash_STRBYTES];
    EXPECT_EQ(sodium_init() >= 0, true);
    EXPECT_EQ(crypto_pwhash_str_alg(
                  hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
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
        {hash, "ลับมาก1", true},   {hash, "ลับมาก2", false},   {hash, "", false},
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

// What a hash's header says about the work of verifying it: "$argon2id$v=19$m=65536,t=2,p=1$".
std::string parametersOf(const std::string& hash) {
    size_t salt = hash.find('$', hash.find("$m="));
    return hash.substr(0, salt);
}

TEST(Password, EveryStoredKindCostsOneVerificationOfTheSameParameters) {
    const std::string hash = common::hashPassword("ลับมาก1");
    const struct {
        const char* what;
        std::optional<std::string> stored;
        std::string typed;
        bool matches;
    } cases[] = {
        {"no such user", std::nullopt, "ลับมาก1", false},
        {"no such user, empty password", std::nullopt, "", false},
        {"hash, right", hash, "ลับมาก1", true},
        {"hash, wrong", hash, "ลับมาก2", false},
        {"plain text, right", "admin", "admin", true},
        {"plain text, wrong", "admin", "Admin", false},
        {"empty plain text", "", "", true},
        {"empty plain text, wrong", "", "x", false},
        {"NULL", std::nullopt, "", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> verified;
        auto counting = [&](const std::string& stored, std::string_view typed) {
            verified.push_back(stored);
            return common::argon2idVerify(stored, typed);
        };
        EXPECT_EQ(common::passwordMatchesOrBurn(c.stored, c.typed, counting), c.matches) << c.what;
        ASSERT_EQ(verified.size(), 1u) << c.what;
        EXPECT_EQ(parametersOf(verified[0]), parametersOf(hash)) << c.what;
        EXPECT_TRUE(common::isArgon2idHash(verified[0])) << c.what;
    }
}

TEST(Password, TheDummyHashIsMadeOncePerProcess) {
    std::vector<std::string> verified;
    auto counting = [&](const std::string& stored, std::string_view typed) {
        verified.push_back(stored);
        return common::argon2idVerify(stored, typed);
    };
    for (const char* typed : {"", "admin", "$argon2id$"})
        EXPECT_FALSE(common::passwordMatchesOrBurn(std::nullopt, typed, counting)) << typed;
    ASSERT_EQ(verified.size(), 3u);
    EXPECT_EQ(verified[0], verified[1]);
    EXPECT_EQ(verified[1], verified[2]);
}

TEST(Password, RecognisesOnlyArgon2idHashes) {
    EXPECT_TRUE(common::isArgon2idHash("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"));
    EXPECT_FALSE(common::isArgon2idHash("$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA"));
    EXPECT_FALSE(common::isArgon2idHash(" $argon2id$"));
    EXPECT_FALSE(common::isArgon2idHash("admin"));
    EXPECT_FALSE(common::isArgon2idHash(""));
}

}  // namespace
