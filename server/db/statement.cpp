#include "db/statement.h"

#include "db/columns.h"
#include "db/connection.h"
#include "db/engine_statement.h"
#include "db/named_params.h"

namespace db {

// One run of the statement: started with its parameters bound, finished on every path.
class Statement::Run {
  public:
    Run(Statement& statement, const Params& params) : engine_(*statement.engine_) {
        const std::vector<const Value*> values = statement.valuesFor(params);
        try {
            engine_.start(values);
        } catch (...) {
            engine_.finish();
            throw;
        }
    }
    ~Run() { engine_.finish(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

  private:
    EngineStatement& engine_;
};

namespace {

// Marks the connection busy while a forEach hands out rows.
class Streaming {
  public:
    explicit Streaming(bool& flag) : flag_(flag) { flag_ = true; }
    ~Streaming() { flag_ = false; }
    Streaming(const Streaming&) = delete;
    Streaming& operator=(const Streaming&) = delete;

  private:
    bool& flag_;
};

}  // namespace

Statement::Statement(Connection& connection, std::vector<std::string> parameterNames,
                     std::unique_ptr<EngineStatement> engine)
    : connection_(&connection),
      parameterNames_(std::move(parameterNames)),
      engine_(std::move(engine)) {}

Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;
Statement::~Statement() = default;

std::vector<const Value*> Statement::valuesFor(const Params& params) const {
    connection_->refuseWhileStreaming();
    return orderedValues(parameterNames_, params);
}

template <class Work>
auto Statement::guarded(Work work) {
    try {
        return work();
    } catch (const Error&) {
        connection_->statementFailed();
        throw;
    }
}

ResultSet Statement::query(const Params& params) {
    return guarded([&] {
        const Run run(*this, params);
        ResultSet result;
        result.columns = engine_->columnNames();
        const auto columns = std::make_shared<const Columns>(result.columns);
        std::vector<Value> values(result.columns.size());
        while (engine_->fetch(values)) {
            result.rows.emplace_back(columns, std::move(values));
            values = std::vector<Value>(result.columns.size());
        }
        return result;
    });
}

void Statement::forEach(const Params& params, const RowHandler& handle) {
    guarded([&] {
        const Run run(*this, params);
        Row row(std::make_shared<const Columns>(engine_->columnNames()), {});
        row.values_.resize(row.columnNames().size());
        const Streaming streaming(connection_->streaming_);
        while (engine_->fetch(row.values_)) handle(row);
    });
}

void Statement::forEach(const Params& params, ColumnSink& sink) {
    guarded([&] {
        const Run run(*this, params);
        const std::vector<std::string> names = engine_->columnNames();
        std::vector<Value> values(names.size());
        sink.start(names);
        const Streaming streaming(connection_->streaming_);
        while (engine_->fetch(sink, values)) sink.endRow();
    });
}

int64_t Statement::execute(const Params& params) {
    return guarded([&] {
        const Run run(*this, params);
        return engine_->changedRows();
    });
}

}  // namespace db
