#pragma once
// A result's rows fetched into bound buffers, a block of rows per SQLFetch where the driver
// allows: one call into the driver per block instead of one SQLGetData per value.
//
// A column is bound when its values have a size worth a buffer: numbers, dates, and text or
// binary columns with a declared size. Long columns (nvarchar(max), varbinary(max)) are read
// with SQLGetData, and a result that has one is fetched a row at a time so that SQLGetData
// may follow. A value longer than its column declared is read again whole with SQLGetData.
#include <cstddef>
#include <vector>

#include "db/odbc_columns.h"
#include "db/odbc_handle.h"
#include "db/value.h"

namespace db {

class OdbcRowBlock {
  public:
    // `getData`: the driver's SQL_GETDATA_EXTENSIONS.
    OdbcRowBlock(const OdbcHandle& statement, SQLUINTEGER getData)
        : statement_(statement), getData_(getData) {}
    OdbcRowBlock(const OdbcRowBlock&) = delete;
    OdbcRowBlock& operator=(const OdbcRowBlock&) = delete;

    // Binds the buffers for a run's result.
    void bind(const std::vector<OdbcColumn>& columns);
    // Whether a row of the last block is still to be read.
    bool hasRow() const { return at_ < fetched_; }
    // After a successful SQLFetch: the block's rows are read from the first.
    void fetched() { at_ = 0; }
    // Reads the next row of the block into `values`, one entry per column.
    void read(std::vector<Value>& values);
    // Drops what is left of the block when the run ends.
    void clear() { at_ = fetched_ = 0; }

  private:
    struct Column {
        OdbcKind kind = OdbcKind::Text;
        SQLSMALLINT cType = 0;
        SQLLEN width = 0;  // bytes per row; 0: not bound
        SQLLEN room = 0;   // bytes of data a cell holds, less the terminator of text
        std::vector<unsigned char> data;
        std::vector<SQLLEN> lengths;
    };

    Column planned(const OdbcColumn& column) const;
    void setRows(size_t wanted);
    Value cell(size_t column, SQLUSMALLINT number);

    const OdbcHandle& statement_;
    SQLUINTEGER getData_;
    std::vector<Column> columns_;
    SQLULEN rows_ = 1;  // the statement's row array size
    SQLULEN fetched_ = 0;
    SQLULEN at_ = 0;
};

}  // namespace db
