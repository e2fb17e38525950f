// The real server program, started over the cache folders an earlier run left behind (a crash
// leaves its sessions' PDFs): they are gone before it serves.
#include <gtest/gtest.h>

#include <fstream>

#include "support/serving_program.h"
#include "support/temp_folder.h"

namespace {

TEST(DocumentsStartup, TheServerRemovesEarlierSessionsFilesBeforeItServes) {
    test::TempFolder folder;
    const auto left = folder.path() / "temp" / "sessions" / "0123456789abcdef0123456789abcdef";
    std::filesystem::create_directories(left);
    std::ofstream(left / "0123456789abcdef0123456789abcdef.pdf") << "%PDF-1.5";
    std::filesystem::create_directories(folder.path() / "web");
    std::ofstream(folder.path() / "web" / "index.html") << "<title>start</title>";
    std::filesystem::copy_file(SALARY_PROGRAM_FILE, folder.path() / "salary");

    test::ServingProgram program(folder.path());
    ASSERT_TRUE(program.up()) << std::ifstream(folder.path() / "server.out").rdbuf();
    EXPECT_FALSE(std::filesystem::exists(left));
}

}  // namespace
