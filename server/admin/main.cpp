// salary-admin: schema, demo and benchmark data, and password hashing for the salary ledger.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "admin/commands.h"

namespace {

// The settings file of the program folder the tool is in (in the Debian package, through its
// links to /etc/salary), for a command line that names none.
std::vector<const char*> withSettingsFile(int argc, char** argv, std::string& settings) {
    std::vector<const char*> arguments(argv + 1, argv + argc);
    if (std::ranges::find(arguments, std::string_view("--ini")) == arguments.end()) {
        settings = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "files" /
                    "etc" / "jdata.ini")
                       .string();
        arguments.push_back("--ini");
        arguments.push_back(settings.c_str());
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string settings;
        const auto arguments = withSettingsFile(argc, argv, settings);
        admin::Options options = admin::parseArguments(arguments);
        if (options.help) {
            std::cout << admin::usage();
            return 0;
        }
        return admin::run(options, std::cerr);
    } catch (const admin::UsageError& error) {
        std::cerr << "salary-admin: " << error.what() << "\n\n" << admin::usage();
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "salary-admin: " << error.what() << '\n';
        return 1;
    }
}
