// SUM on SQLite as the decimal engines compute it over amounts: each REAL input is rounded to
// ten-thousandths and added as an integer, so ten thousand times 0.01 makes 100 exactly, not
// 100.00000000000133. Integers add as SQLite's own SUM adds them: the result is an integer when
// every input was one, NULL without any non-NULL input, and an overflow is an error. It also
// serves as a window function.
#include <sqlite3.h>

#include <cstdint>

#include "db/sqlite_functions.h"
#include "db/sqlite_money.h"

namespace db {
namespace {

// Lives in memory that SQLite aligns for 8 bytes only, so no __int128 here.
struct Sum {
    int64_t whole;  // the integer inputs
    int64_t units;  // the REAL inputs, in ten-thousandths
    int64_t count;  // non-NULL inputs
    int64_t reals;  // REAL inputs; a window that drops them all sums integers again
    bool overflow;  // sticks, as in SQLite's own SUM
};

// Adds (sign 1) or removes (sign -1) `value`; true on overflow.
bool accumulate(int64_t& total, int64_t value, int sign) {
    return sign > 0 ? __builtin_add_overflow(total, value, &total)
                    : __builtin_sub_overflow(total, value, &total);
}

// Adds (sign 1) or removes (sign -1, a row leaving a window) one input.
void add(sqlite3_context* context, sqlite3_value* input, int sign) {
    auto* sum = static_cast<Sum*>(sqlite3_aggregate_context(context, sizeof(Sum)));
    if (!sum) return sqlite3_result_error_nomem(context);
    const int type = sqlite3_value_numeric_type(input);
    if (type == SQLITE_NULL) return;
    sum->count += sign;
    if (type == SQLITE_INTEGER) {
        sum->overflow |= accumulate(sum->whole, sqlite3_value_int64(input), sign);
        return;
    }
    const auto amount = moneyFromReal(sqlite3_value_double(input));
    if (!amount) {
        return sqlite3_result_error(context, "SUM of a value beyond the range of amounts", -1);
    }
    sum->reals += sign;
    sum->overflow |= accumulate(sum->units, amount->units(), sign);
}

void step(sqlite3_context* context, int, sqlite3_value** argv) {
    add(context, argv[0], 1);
}

void inverse(sqlite3_context* context, int, sqlite3_value** argv) {
    add(context, argv[0], -1);
}

void value(sqlite3_context* context) {
    const auto* sum = static_cast<Sum*>(sqlite3_aggregate_context(context, 0));
    if (!sum || sum->count == 0) return sqlite3_result_null(context);
    if (sum->reals == 0) {
        if (sum->overflow) return sqlite3_result_error(context, "integer overflow", -1);
        return sqlite3_result_int64(context, sum->whole);
    }
    const auto whole = Money::fromInteger(sum->whole);
    const auto total = whole ? whole->plus(Money::fromUnits(sum->units)) : std::nullopt;
    if (sum->overflow || !total) {
        return sqlite3_result_error(context, "SUM beyond the range of amounts", -1);
    }
    sqlite3_result_double(context, moneyToReal(*total));
}

}  // namespace

int addExactSum(sqlite3* db) {
    return sqlite3_create_window_function(db, "SUM", 1,
                                          SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                          nullptr, step, value, value, inverse, nullptr);
}

}  // namespace db
