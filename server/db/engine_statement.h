#pragma once
// What each engine does for a Statement: run it with its parameters bound, hand out its rows
// one at a time, and end the run so that the statement can run again.
#include <cstdint>
#include <string>
#include <vector>

#include "db/column_sink.h"
#include "db/value.h"

namespace db {

class EngineStatement {
  public:
    virtual ~EngineStatement() = default;

    // Binds one value per marker and starts the run; the values outlive the run.
    virtual void start(const std::vector<const Value*>& values) = 0;
    // The names of the result's columns; none for a statement that yields no rows.
    virtual std::vector<std::string> columnNames() = 0;
    // Reads the next row into `values`, which has one entry per column; false after the last.
    virtual bool fetch(std::vector<Value>& values) = 0;
    // Hands the next row's columns to `sink`; false after the last. `values` is the caller's
    // buffer of one entry per column, for engines that read into values first (the default).
    virtual bool fetch(ColumnSink& sink, std::vector<Value>& values) {
        if (!fetch(values)) return false;
        for (size_t i = 0; i < values.size(); ++i) sink.value(i, values[i]);
        return true;
    }
    // Runs the statement to its end; gives the number of rows it changed.
    virtual int64_t changedRows() = 0;
    // Ends the run, whether it failed or not, so that the statement can start again.
    virtual void finish() noexcept = 0;
};

}  // namespace db
