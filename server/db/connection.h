#pragma once
// One small layer over SQLite and ODBC: statements with named parameters (":name", bound, never
// spliced), typed rows with fields found by name without regard to case, fixed-point money,
// binary values and generated ids read back.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "db/dialect.h"
#include "db/value.h"

namespace db {

// A failure reported by the engine or the driver; what() carries the engine's own text.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A field read as a type it cannot be turned into (NULL as text, "abc" as a number, ...).
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Named parameters, matched to ":name" in the statement without regard to case.
using Params = std::vector<std::pair<std::string, Value>>;

class Columns;

class Row {
public:
    Row(std::shared_ptr<const Columns> columns, std::vector<Value> values);

    bool has(std::string_view name) const;
    bool isNull(std::string_view name) const;
    const Value& value(std::string_view name) const;  // throws Error for an unknown column

    // Typed reads; each throws ConversionError for NULL or a value of another kind.
    std::string text(std::string_view name) const;
    int64_t integer(std::string_view name) const;
    Money money(std::string_view name) const;
    bool boolean(std::string_view name) const;
    DateTime dateTime(std::string_view name) const;
    Bytes bytes(std::string_view name) const;
    // The same, with std::nullopt for NULL.
    std::optional<std::string> textOrNull(std::string_view name) const;
    std::optional<Money> moneyOrNull(std::string_view name) const;

    const std::vector<Value>& values() const { return values_; }
    const std::vector<std::string>& columnNames() const;

private:
    std::shared_ptr<const Columns> columns_;
    std::vector<Value> values_;
};

struct ResultSet {
    std::vector<std::string> columns;  // as the engine names them
    std::vector<Row> rows;
};

struct ConnectionSettings {
    Engine engine = Engine::SqlServer;
    std::string server;
    std::string database;  // SQLite: the file path
    std::string user;
    std::string password;
    int port = 1433;
    std::string odbcDriver;  // SQL Server only; empty means FreeTDS
    bool create = false;     // SQLite only: make the file if it is missing (the admin tool)
};

class Connection {
public:
    virtual ~Connection() = default;
    virtual ResultSet query(const std::string& sql, const Params& params = {}) = 0;
    // Runs a statement that returns no rows; gives the number of rows it changed.
    virtual int64_t execute(const std::string& sql, const Params& params = {}) = 0;
    // The id that the database generated for the last row this connection inserted.
    virtual int64_t lastInsertId() = 0;
    virtual const Dialect& dialect() const = 0;
    // For the administration tool's bulk loads only; the server never opens a transaction.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
};

// Opens a connection; throws Error when the engine refuses it.
std::unique_ptr<Connection> connect(const ConnectionSettings& settings);

}  // namespace db
