// salary_bench: each hot call through the running server's HTTP API next to the bare work it
// cannot avoid, timed in the same run. scripts/bench.sh starts the server and runs this.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "bench/api_client.h"
#include "bench/bare_work.h"
#include "bench/timing.h"
#include "workspace/personnel_filter.h"
#include "workspace/personnel_list.h"

namespace {

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string database;
    std::string user = "user1";
    std::string password = "user1";
    std::string group = "01";
    std::string nameFilter = "สม";
    std::string tempFolder = "/tmp";
    bench::Runs runs;
};

Options parse(int argc, char** argv) {
    std::map<std::string, std::string> values;
    for (int i = 1; i + 1 < argc; i += 2) values[argv[i]] = argv[i + 1];
    Options options;
    auto take = [&](const char* name, std::string& into) {
        if (values.count(name)) into = values[name];
    };
    take("--host", options.host);
    take("--db", options.database);
    take("--user", options.user);
    take("--password", options.password);
    take("--group", options.group);
    take("--filter", options.nameFilter);
    take("--temp", options.tempFolder);
    if (values.count("--port")) options.port = std::stoi(values["--port"]);
    if (values.count("--runs")) options.runs.timed = std::stoi(values["--runs"]);
    if (values.count("--warm-ups")) options.runs.warmUps = std::stoi(values["--warm-ups"]);
    if (options.port == 0 || options.database.empty()) {
        std::cerr << "usage: salary_bench --port N --db FILE [--user U --password P --group G "
                     "--filter TEXT --temp DIR --runs N --warm-ups N]\n";
        std::exit(2);
    }
    return options;
}

// Pads to a column as a terminal shows it: one place per character, none for Thai vowel and
// tone marks that sit above or below their consonant.
std::string padded(const std::string& text, size_t width) {
    size_t shown = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        bool mark = false;
        if (c == 0xE0 && i + 2 < text.size()) {
            auto second = static_cast<unsigned char>(text[i + 1]);
            auto third = static_cast<unsigned char>(text[i + 2]);
            mark = (second == 0xB8 && (third == 0xB1 || (third >= 0xB4 && third <= 0xBA))) ||
                   (second == 0xB9 && third >= 0x87 && third <= 0x8E);
        }
        if (!mark) ++shown;
    }
    return text + std::string(shown < width ? width - shown : 1, ' ');
}

void report(const std::string& operation, double api, double bare) {
    std::printf("%s api %7.1f ms   bare %7.1f ms   ratio %5.2f\n", padded(operation, 46).c_str(),
                api, bare, api / bare);
    std::fflush(stdout);
}

std::string urlEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The cells of the personnel export, as the list gives them.
bench::Grid personnelGrid(const nlohmann::json& rows) {
    bench::Grid grid;
    grid.titles = {"ลำดับ", "รหัส", "ชื่อ-สกุล", "สถานะ", "ประเภท", " หน่วยงาน", "บัตรประชาชน"};
    const char* fields[] = {"sortby", "code", "name", "stname", "pname", "DEPNAME", "idcard"};
    for (const auto& row : rows) {
        auto& cells = grid.rows.emplace_back();
        for (const char* field : fields) {
            const auto& value = row[field];
            cells.push_back(value.is_string() ? std::optional(value.get<std::string>())
                                              : std::nullopt);
        }
    }
    return grid;
}

int run(const Options& options) {
    bench::ApiClient api(options.host, options.port);
    api.logIn(options.user, options.password);
    bench::BareDatabase bare(options.database);

    // 1. The whole list.
    nlohmann::json rows = nlohmann::json::parse(api.get("/api/personnel"))["rows"];
    // The server's own statement, run bare.
    std::string all = workspace::employeeListStatement({});
    double listApi = bench::medianMs(options.runs, [&] { api.get("/api/personnel"); });
    double listBare = bench::medianMs(options.runs, [&] { bare.stepAll(all, options.group); });
    report("personnel list (group " + options.group + ", " + std::to_string(rows.size()) + " rows)",
           listApi, listBare);

    // 2. Filtered by name.
    std::string query =
        "/api/personnel?filterField=name&filterValue=" + urlEncoded(options.nameFilter);
    size_t found = nlohmann::json::parse(api.get(query))["rows"].size();
    auto filter = workspace::personnelFilter("name", options.nameFilter);
    std::string filtered = workspace::employeeListStatement(filter);
    double filterApi = bench::medianMs(options.runs, [&] { api.get(query); });
    double filterBare = bench::medianMs(
        options.runs, [&] { bare.stepAll(filtered, options.group, filter.params); });
    report("personnel list, name has \"" + options.nameFilter + "\" (" + std::to_string(found) +
               " rows)",
           filterApi, filterBare);

    // 3. The export of every row, in the list's order.
    nlohmann::json order = nlohmann::json::array();
    for (const auto& row : rows) order.push_back(row["code"]);
    nlohmann::json body{{"order", order}};
    bench::Grid grid = personnelGrid(rows);
    double exportApi =
        bench::medianMs(options.runs, [&] { api.post("/api/personnel/export", body); });
    double exportBare =
        bench::medianMs(options.runs, [&] { bench::writeWorkbook(grid, options.tempFolder); });
    report("personnel export (" + std::to_string(rows.size()) + " rows)", exportApi, exportBare);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(parse(argc, argv));
    } catch (const std::exception& error) {
        std::cerr << "salary_bench: " << error.what() << '\n';
        return 1;
    }
}
