#include "app/server_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace {

db::DateTime at(int year, int month, int day, int hour, int minute, int second) {
    return {year, month, day, hour, minute, second};
}

std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ServerLog, FormatsTheLineExactly) {
    EXPECT_EQ(app::ServerLog::formatLine("salary", 0x1a2b, at(2026, 1, 2, 7, 5, 9),
                                         "No conf file ->/srv/files/etc/jdata.ini"),
              "salary: 00001A2B: 07:05:09 []:No conf file ->/srv/files/etc/jdata.ini");
    EXPECT_EQ(app::ServerLog::fileName(at(2026, 1, 2, 0, 0, 0)), "2026-01-02.log");
}

TEST(ServerLog, EveryTextIsOneLine) {
    const std::string forged = "01\r\nsalary: 00000000: 00:00:00 []:Login OK admin";
    EXPECT_EQ(app::ServerLog::formatLine("salary", 1, at(2026, 1, 2, 3, 4, 5), "to:" + forged),
              "salary: 00000001: 03:04:05 []:to:01\\r\\nsalary: 00000000: 00:00:00 []:Login OK "
              "admin");
    const std::string line =
        app::ServerLog::formatLine("salary", 1, at(2026, 1, 2, 3, 4, 5), std::string(100000, '\n'));
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_TRUE(line.ends_with("\\n..."));
    EXPECT_LT(line.size(), 10000u);
}

TEST(ServerLog, CreatesTheFolderAndStartsANewFileAfterMidnight) {
    test::TempFolder temp;
    db::DateTime now = at(2026, 12, 31, 23, 59, 59);
    app::ServerLog log(temp.path() / "log", "salary", [&] { return now; });
    log.write("before");
    now = at(2027, 1, 1, 0, 0, 1);
    log.write("after");
    auto before = linesOf(temp.path() / "log" / "2026-12-31.log");
    auto after = linesOf(temp.path() / "log" / "2027-01-01.log");
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(before[0].ends_with(" 23:59:59 []:before"));
    EXPECT_TRUE(after[0].ends_with(" 00:00:01 []:after"));
}

TEST(ServerLog, LinesFromManyThreadsNeverInterleave) {
    test::TempFolder temp;
    const db::DateTime now = at(2026, 6, 1, 12, 0, 0);
    app::ServerLog log(temp.path(), "salary", [&] { return now; });
    const std::string text(2000, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) log.write(text);
        });
    for (auto& thread : threads) thread.join();

    auto lines = linesOf(temp.path() / "2026-06-01.log");
    ASSERT_EQ(lines.size(), 200u);
    std::set<std::string> threadIds;
    for (const auto& line : lines) {
        const std::string id = line.substr(8, 8);
        ASSERT_EQ(line, "salary: " + id + ": 12:00:00 []:" + text) << line.substr(0, 60);
        ASSERT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
        threadIds.insert(id);
    }
    EXPECT_EQ(threadIds.size(), 4u);
}

// LOG_DAYS=30: on 31 March, the files of 1 March and after stay, older days' files go as the
// day's first line is written (and again on the next day), and nothing else in the folder is
// touched.
TEST(ServerLog, RemovesDailyFilesOlderThanTheDaysItKeeps) {
    test::TempFolder temp;
    const auto folder = temp.path() / "log";
    std::filesystem::create_directories(folder / "2020-01-01.log.d");
    for (const char* name : {"2026-02-28.log", "2026-03-01.log", "2026-03-30.log", "2025-12-31.log",
                             "notes.txt", "2026-02-30.log", "2026-2-1.log"})
        std::ofstream(folder / name) << "old\n";
    db::DateTime now = at(2026, 3, 31, 8, 0, 0);
    app::ServerLog log(folder, "salary", [&] { return now; });
    log.keepDays(30);
    log.write("first");
    auto names = [&] {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    };
    EXPECT_EQ(names(), (std::set<std::string>{"2020-01-01.log.d", "2026-03-01.log",
                                              "2026-03-30.log", "2026-03-31.log", "notes.txt",
                                              "2026-02-30.log", "2026-2-1.log"}));
    now = at(2026, 4, 1, 0, 0, 5);
    log.write("next day");
    EXPECT_FALSE(std::filesystem::exists(folder / "2026-03-01.log"));
    EXPECT_TRUE(std::filesystem::exists(folder / "2026-03-30.log"));
}

TEST(ServerLog, KeepsEveryFileWithoutALimit) {
    test::TempFolder temp;
    std::ofstream(temp.path() / "2001-01-01.log") << "old\n";
    app::ServerLog log(temp.path(), "salary", [] { return at(2026, 3, 31, 8, 0, 0); });
    log.write("line");
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "2001-01-01.log"));
}

TEST(ServerLog, AFolderThatCannotBeWrittenIsIgnored) {
    app::ServerLog log("/proc/no-such-folder", "salary");
    EXPECT_NO_THROW(log.write("lost"));
}

}  // namespace
