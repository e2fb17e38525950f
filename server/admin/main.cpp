// salary-admin: schema, demo and benchmark data, and password hashing for the salary ledger.
#include <exception>
#include <iostream>

#include "admin/commands.h"

int main(int argc, char** argv) {
    try {
        admin::Options options = admin::parseArguments(
            std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)));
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
