#pragma once
// Values to and from libpq. Parameters go as text, bytes as binary; fields come as the server's
// text and become the same kinds of Value as on the other engines, chosen by the column's type.
#include <libpq-fe.h>

#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace db {

// One run's parameters in the arrays that PQexecParams and PQexecPrepared take. Texts and bytes
// point into the caller's values, which outlive the run.
class PgParameters {
  public:
    void set(const std::vector<const Value*>& values);

    int count() const { return static_cast<int>(values_.size()); }
    // Numbers, amounts, times and bytes name their type; text, Booleans and NULL leave it to the
    // server, which reads them as whatever their place in the statement wants.
    const Oid* types() const { return types_.data(); }
    const char* const* values() const { return values_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

  private:
    void setText(size_t index, Oid type, std::string text);

    std::vector<std::string> texts_;  // numbers, amounts and times written out
    std::vector<Oid> types_;
    std::vector<const char*> values_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
};

enum class PgKind { Integer, Decimal, Boolean, Timestamp, Binary, Text };

PgKind kindOf(Oid type);

// Reads a field's text (not NULL) into `value`. Text and bytes go into the buffer that `value`
// held before, so that a streamed row, refilled in place, allocates nothing for fields that fit.
void readField(PgKind kind, std::string_view text, Value& value);

}  // namespace db
