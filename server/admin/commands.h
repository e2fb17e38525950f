#pragma once
// The command line of salary-admin.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace admin {

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Options {
    std::string command;  // schema, upgrade, demo, bench, hash-passwords; empty with help
    std::filesystem::path ini;
    std::filesystem::path file;               // restore's backup file
    std::optional<std::string> group, month;  // check's lists
    std::string login;                        // reopen-right's user (musr.USRLOG) ...
    std::optional<bool> grant;                // ... and whether the right is given or taken
    bool ifEmpty = false;
    bool replace = false;
    bool help = false;
};

// Throws UsageError for anything it does not understand.
Options parseArguments(std::span<const char* const> arguments);

std::string usage();

// Runs a parsed command; progress and the result go to log. Gives the exit status.
// Database and file errors escape as exceptions.
int run(const Options& options, std::ostream& log);

}  // namespace admin
