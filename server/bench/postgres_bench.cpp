#include "bench/postgres_bench.h"

#include <libpq-fe.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "bench/api_client.h"
#include "db/named_params.h"
#include "ledger/item_rows.h"
#include "workspace/personnel_list.h"

namespace bench {
namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// One libpq connection; statements with ":name" parameters sent as "$n", results as text, as
// the server's own engine reads them.
class BarePostgres {
  public:
    explicit BarePostgres(const std::string& connection)
        : connection_(PQconnectdb(connection.c_str()), &PQfinish) {
        if (PQstatus(connection_.get()) != CONNECTION_OK)
            throw std::runtime_error("libpq: " + std::string(PQerrorMessage(connection_.get())));
    }

    Result run(const std::string& sql, const db::Params& params) {
        const db::PositionalSql positional = db::toPositional(sql);
        std::string numbered;
        size_t marker = 0;
        for (char c : positional.sql) {
            numbered += c == '?' ? "$" + std::to_string(++marker) : std::string(1, c);
        }
        std::vector<std::string> texts;
        for (const db::Value* value : db::orderedValues(positional.names, params))
            texts.push_back(std::get<std::string>(*value));
        std::vector<const char*> values;
        for (const std::string& text : texts) values.push_back(text.c_str());
        Result result(
            PQexecParams(connection_.get(), numbered.c_str(), static_cast<int>(values.size()),
                         nullptr, values.data(), nullptr, nullptr, 0),
            &PQclear);
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            throw std::runtime_error("libpq: " + std::string(PQerrorMessage(connection_.get())));
        return result;
    }

    // Runs the statement and reads every value, as the server's list must.
    size_t readAll(const std::string& sql, const db::Params& params) {
        const Result result = run(sql, params);
        size_t bytes = 0;  // kept, so that the reads are not optimised away
        const int rows = PQntuples(result.get()), columns = PQnfields(result.get());
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result.get(), r, c)) continue;
                bytes += static_cast<unsigned char>(PQgetvalue(result.get(), r, c)[0]);
                bytes += PQgetlength(result.get(), r, c);
            }
        }
        return bytes;
    }

    std::string first(const std::string& sql, const db::Params& params) {
        const Result result = run(sql, params);
        if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
            throw std::runtime_error("no rows to time on PostgreSQL");
        return PQgetvalue(result.get(), 0, 0);
    }

  private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> connection_;
};

}  // namespace

void postgresFigures(const PostgresTarget& target, const Report& report) {
    ApiClient api(target.host, target.serverPort);
    api.logIn(target.user, target.password);
    BarePostgres bare(target.connection);
    const db::Params group{{"groupdata", target.group}};

    std::optional<ApiClient> odbc;
    if (target.odbcServerPort != 0) {
        odbc.emplace(target.host, target.odbcServerPort);
        odbc->logIn(target.user, target.password);
    }
    // The same call through the ODBC engine, against the call through libpq.
    auto throughOdbc = [&](const std::string& path, const std::string& what) {
        if (!odbc) return;
        const auto [odbcApi, libpqApi] = pairedMedianMs(
            target.runs, [&] { odbc->get(path); }, [&] { api.get(path); });
        report("PostgreSQL through ODBC: " + what + " vs libpq", odbcApi, libpqApi);
    };

    const std::string list = workspace::employeeListStatement({});
    const size_t people = api.rows("/api/personnel").size();
    const auto [listApi, listBare] = pairedMedianMs(
        target.runs, [&] { api.get("/api/personnel"); }, [&] { bare.readAll(list, group); });
    report("PostgreSQL: personnel list (" + std::to_string(people) + " rows) vs libpq", listApi,
           listBare);
    throughOdbc("/api/personnel", "personnel list (" + std::to_string(people) + " rows)");

    // The item with the most rows of the group in its latest month.
    const std::string month = bare.first(
        "SELECT MAX(P.montid) FROM payment P JOIN employees E ON P.code = E.code "
        "WHERE E.groupdata = :groupdata",
        group);
    const db::Params inMonth{{"groupdata", target.group}, {"montid", month}};
    const std::string lcode = bare.first(
        "SELECT P.lcode FROM payment P JOIN employees E ON P.code = E.code "
        "WHERE E.groupdata = :groupdata AND P.montid = :montid "
        "GROUP BY P.lcode ORDER BY COUNT(*) DESC, P.lcode LIMIT 1",
        inMonth);
    const std::string path = "/api/ledger/item?lcode=" + lcode + "&montid=" + month;
    const size_t rows = api.rows(path).size();
    const db::Params itemParams{{"groupdata", target.group}, {"montid", month}, {"lcode", lcode}};
    const std::string item = ledger::itemRowsStatement();
    const auto [itemApi, itemBare] = pairedMedianMs(
        target.runs, [&] { api.get(path); }, [&] { bare.readAll(item, itemParams); });
    report("PostgreSQL: item " + lcode + ", " + month + " (" + std::to_string(rows) +
               " rows) vs libpq",
           itemApi, itemBare);
    throughOdbc(path, "item " + lcode + " (" + std::to_string(rows) + " rows)");
}

}  // namespace bench
