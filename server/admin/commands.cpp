#include "admin/commands.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <stdexcept>

#include "admin/check.h"
#include "admin/passwords.h"
#include "admin/restore.h"
#include "admin/sample_data.h"
#include "admin/schema.h"
#include "admin/settings.h"
#include "admin/upgrade.h"
#include "db/transaction.h"

namespace admin {
namespace {

bool loads(const std::string& command) {
    return command == "demo" || command == "bench";
}

bool known(const std::string& command) {
    return loads(command) || command == "schema" || command == "upgrade" ||
           command == "hash-passwords" || command == "backup" || command == "restore" ||
           command == "check" || command == "reopen-right";
}

std::unique_ptr<db::Connection> open(const Options& options) {
    db::ConnectionSettings settings = readSettings(options.ini);
    if (settings.engine == db::Engine::SQLite &&
        (loads(options.command) || options.command == "schema")) {
        std::filesystem::create_directories(std::filesystem::path(settings.database).parent_path());
        settings.create = true;
    }
    return db::connect(settings);
}

int applySchema(db::Connection& connection, std::ostream& log) {
    if (!existingTables(connection).empty()) {
        log << "salary-admin: the database already has tables of the ledger; nothing done\n";
        return 1;
    }
    db::Transaction transaction(connection);
    createTables(connection);
    transaction.commit();
    log << "schema: " << kTables.size() << " tables created\n";
    return 0;
}

int upgrade(db::Connection& connection, std::ostream& log) {
    if (existingTables(connection).empty()) {
        log << "salary-admin: the database has no tables of the ledger; run schema first\n";
        return 1;
    }
    const std::vector<std::string> done = upgradeDatabase(connection);
    for (const std::string& step : done) log << "upgrade: " << step << '\n';
    if (done.empty()) log << "upgrade: the database is up to date\n";
    return 0;
}

int loadData(db::Connection& connection, const Options& options, std::ostream& log) {
    auto started = std::chrono::steady_clock::now();
    WhenFilled whenFilled = options.ifEmpty   ? WhenFilled::Keep
                            : options.replace ? WhenFilled::Replace
                                              : WhenFilled::Refuse;
    const DataShape& shape = options.command == "bench" ? kBenchShape : kDemoShape;
    LoadReport report = loadSampleData(connection, shape, currentMonth(), whenFilled,
                                       [&](const std::string& line) { log << line << '\n'; });
    if (report.loaded) {
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", took.count());
        log << options.command << ": " << report.employees << " employees, " << report.payments
            << " payment rows in " << seconds << " s\n";
    }
    return 0;
}

int hashPasswords(db::Connection& connection, std::ostream& log) {
    try {
        db::Transaction transaction(connection);
        int hashed = hashStoredPasswords(connection);
        transaction.commit();
        log << "hash-passwords: " << hashed << " hashed\n";
    } catch (const db::Error& error) {
        // The usual cause on an older database: a password column too narrow for a hash.
        throw std::runtime_error(std::string(error.what()) +
                                 " (an argon2id hash needs 100 characters in musr.USRPASS)");
    }
    return 0;
}

// The user's musr.canreopen: whether they may reopen a month closed in the books.
int setReopenRight(db::Connection& connection, const Options& options, std::ostream& log) {
    int64_t changed = 0;
    try {
        changed = connection.execute(
            "UPDATE musr SET canreopen = :grant WHERE USRLOG = :login",
            {{"grant", int64_t{*options.grant ? 1 : 0}}, {"login", options.login}});
    } catch (const db::Error& error) {
        throw std::runtime_error(std::string(error.what()) +
                                 " (musr.canreopen comes with salary-admin upgrade)");
    }
    if (changed == 0) {
        log << "salary-admin: no user logs in as \"" << options.login << "\"\n";
        return 1;
    }
    log << "reopen-right: " << options.login << (*options.grant ? " may" : " may not")
        << " reopen a closed month\n";
    return 0;
}

}  // namespace

Options parseArguments(std::span<const char* const> arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "--ini") {
            if (++i == arguments.size()) throw UsageError("--ini needs a path");
            options.ini = arguments[i];
        } else if (argument == "--group" || argument == "--month") {
            if (++i == arguments.size()) throw UsageError(argument + " needs a value");
            (argument == "--group" ? options.group : options.month) = arguments[i];
        } else if (argument == "--if-empty") {
            options.ifEmpty = true;
        } else if (argument == "--replace") {
            options.replace = true;
        } else if (options.command.empty() && known(argument)) {
            options.command = argument;
        } else if (options.command == "restore" && options.file.empty() &&
                   !argument.starts_with("-")) {
            options.file = argument;
        } else if (options.command == "reopen-right" && options.login.empty() &&
                   !argument.starts_with("-")) {
            options.login = argument;
        } else if (options.command == "reopen-right" && !options.login.empty() && !options.grant &&
                   (argument == "yes" || argument == "no")) {
            options.grant = argument == "yes";
        } else {
            throw UsageError("unexpected argument \"" + argument + "\"");
        }
    }
    if (options.help) return options;
    if (options.command.empty()) throw UsageError("no command given");
    if (options.ini.empty()) throw UsageError("--ini PATH is required");
    if (options.command == "restore" && options.file.empty())
        throw UsageError("restore needs the backup FILE");
    if (options.command == "reopen-right" && !options.grant)
        throw UsageError("reopen-right needs a LOGIN and yes or no");
    if ((options.ifEmpty || options.replace) && !loads(options.command))
        throw UsageError("--if-empty and --replace go with demo and bench only");
    if (options.ifEmpty && options.replace)
        throw UsageError("--if-empty and --replace exclude each other");
    if ((options.group || options.month) && options.command != "check")
        throw UsageError("--group and --month go with check only");
    return options;
}

std::string usage() {
    return "Usage: salary-admin COMMAND [--ini PATH] [OPTION]\n"
           "\n"
           "PATH is the settings file files/etc/jdata.ini; its section SECURITY names the "
           "database.\n"
           "Without --ini: files/etc/jdata.ini in the folder that holds salary-admin.\n"
           "\n"
           "Commands:\n"
           "  schema           create the tables of the ledger in an empty database\n"
           "  demo             load the demo data: 3 data groups, 300 employees, the twelve\n"
           "                   months up to this one, users admin, user1, user2 (password =\n"
           "                   login name); creates the tables when they are missing\n"
           "  upgrade          add what this version needs to a database made by an earlier\n"
           "                   one (row versions, the closing of months); safe to run again\n"
           "  bench            load the benchmark data: 5000 employees, 24 months\n"
           "  hash-passwords   replace plain-text passwords in musr with argon2id hashes\n"
           "  check            read only: whether the database fits this version (tables,\n"
           "                   columns, types, widths, keys, Thai text, upgrade steps still to\n"
           "                   run, the planner's statistics) and a timed dry run of every\n"
           "                   list; exits 1 when anything would fail. Run it first.\n"
           "                   --group G, --month YYYYMM: the lists' group and month (the\n"
           "                   largest group and its latest month otherwise)\n"
           "  backup           back up an SQLite database now, as the server does daily\n"
           "                   (section SERVER: BACKUP_FOLDER, BACKUP_KEEP); the server may run\n"
           "  restore FILE     put the backup FILE in place of the SQLite database, keeping\n"
           "                   the file it replaces; refused while the server runs\n"
           "  reopen-right LOGIN yes|no\n"
           "                   let the user LOGIN reopen a month closed in the books, or not\n"
           "                   (the catalogue administrator always may)\n"
           "\n"
           "Options of demo and bench (without either, a database whose musr has rows is "
           "refused):\n"
           "  --if-empty       do nothing when musr already has rows\n"
           "  --replace        delete every row of the ledger's tables first\n"
           "\n"
           "  -h, --help       show this text\n";
}

int run(const Options& options, std::ostream& log) {
    if (options.command == "backup") return backUpDatabase(options.ini, log);
    if (options.command == "restore") return restoreDatabase(options.ini, options.file, log);
    std::unique_ptr<db::Connection> connection = open(options);
    if (options.command == "schema") return applySchema(*connection, log);
    if (options.command == "upgrade") return upgrade(*connection, log);
    if (options.command == "hash-passwords") return hashPasswords(*connection, log);
    if (options.command == "check")
        return checkDatabase(*connection, {options.group, options.month}, std::cout);
    if (options.command == "reopen-right") return setReopenRight(*connection, options, log);
    return loadData(*connection, options, log);
}

}  // namespace admin
