#include "admin/commands.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

admin::Options parse(std::vector<const char*> arguments) {
    return admin::parseArguments(arguments);
}

TEST(AdminCommandLine, AcceptsEachCommandWithItsOptions) {
    admin::Options demo = parse({"demo", "--ini", "files/etc/jdata.ini", "--if-empty"});
    EXPECT_EQ(demo.command, "demo");
    EXPECT_EQ(demo.ini, "files/etc/jdata.ini");
    EXPECT_TRUE(demo.ifEmpty);
    EXPECT_FALSE(demo.replace);

    admin::Options bench = parse({"--ini", "a.ini", "bench", "--replace"});
    EXPECT_EQ(bench.command, "bench");
    EXPECT_TRUE(bench.replace);

    EXPECT_EQ(parse({"schema", "--ini", "a.ini"}).command, "schema");
    EXPECT_EQ(parse({"hash-passwords", "--ini", "a.ini"}).command, "hash-passwords");
    EXPECT_EQ(parse({"backup", "--ini", "a.ini"}).command, "backup");
    admin::Options restore =
        parse({"restore", "backup/salary-2026-03-31-020000.db", "--ini", "a.ini"});
    EXPECT_EQ(restore.command, "restore");
    EXPECT_EQ(restore.file, "backup/salary-2026-03-31-020000.db");
    admin::Options right = parse({"reopen-right", "user1", "yes", "--ini", "a.ini"});
    EXPECT_EQ(right.login, "user1");
    EXPECT_EQ(right.grant, true);
    EXPECT_EQ(parse({"reopen-right", "user1", "no", "--ini", "a.ini"}).grant, false);
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"demo", "-h"}).help);
}

TEST(AdminCommandLine, RefusesWhatItDoesNotUnderstand) {
    const std::vector<std::vector<const char*>> cases = {
        {},
        {"--ini", "a.ini"},                                     // no command
        {"demo"},                                               // no settings file
        {"demo", "--ini"},                                      // path missing
        {"load", "--ini", "a.ini"},                             // unknown command
        {"demo", "bench", "--ini", "a.ini"},                    // two commands
        {"demo", "--ini", "a.ini", "--force"},                  // unknown option
        {"schema", "--ini", "a.ini", "--if-empty"},             // option of another command
        {"hash-passwords", "--ini", "a.ini", "--replace"},      // option of another command
        {"demo", "--ini", "a.ini", "--if-empty", "--replace"},  // contradiction
        {"restore", "--ini", "a.ini"},                          // no backup file
        {"restore", "a.db", "b.db", "--ini", "a.ini"},          // two of them
        {"backup", "a.db", "--ini", "a.ini"},                   // a file it does not take
        {"reopen-right", "user1", "--ini", "a.ini"},            // yes or no missing
        {"reopen-right", "user1", "maybe", "--ini", "a.ini"},   // neither
        {"reopen-right", "--ini", "a.ini"},                     // no user
    };
    for (const auto& arguments : cases)
        EXPECT_THROW(parse(arguments), admin::UsageError) << testing::PrintToString(arguments);
}

}  // namespace
