#include "app/server_module.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace {

TEST(ServerModule, CreatesTheMissingFoldersBesideTheProgram) {
    test::TempFolder program;
    app::ServerModule server(program.path(), "salary", {});
    server.prepareFolders();
    for (const char* folder : {"temp", "files", "log"})
        EXPECT_TRUE(std::filesystem::is_directory(program.path() / folder)) << folder;
    EXPECT_TRUE(std::filesystem::is_empty(program.path() / "files"));
    EXPECT_EQ(server.dataFile("etc/jdata.ini"), program.path() / "files" / "etc" / "jdata.ini");
}

TEST(ServerModule, AFolderThatCannotBeCreatedStopsTheStartNamingIt) {
    test::TempFolder program;
    std::ofstream(program.path() / "files") << "a file in the way";
    app::ServerModule server(program.path(), "salary", {});
    try {
        server.prepareFolders();
        FAIL() << "the start went on";
    } catch (const app::StartupError& error) {
        EXPECT_NE(std::string(error.what()).find((program.path() / "files").string()),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
