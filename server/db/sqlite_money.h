#pragma once
// Money on SQLite. Its columns have REAL affinity and hold the amount itself, so that SQL
// compares, adds and multiplies amounts as SQL Server's money and PostgreSQL's numeric do. Every
// amount below 2^39 (about 549 billion) in magnitude makes the round trip exactly.
#include <optional>

#include "db/money.h"

namespace db {

// The double nearest to the amount (for amounts below 2^53 ten-thousandths).
double moneyToReal(Money amount);

// The decimal that `value` stands for (the shortest one that reads back as the same double),
// rounded to ten-thousandths half away from zero as the decimal engines round: so 1.5 * 0.0001
// and the literal 0.00015 give 0.0002, as they do on PostgreSQL. Nothing when `value` is not
// finite or beyond Money's range.
std::optional<Money> moneyFromReal(double value);

}  // namespace db
