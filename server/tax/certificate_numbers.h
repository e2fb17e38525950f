#pragma once
// The numbers of the withholding certificates (50 ทวิ), one run per tax year for the whole
// organisation (every group's clerks number in the same run): an employee's number is given the
// first time the certificate is made and stays with the employee for every later print.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "db/connection.h"

namespace tax {

// The year's numbers given so far, by employee code.
std::map<std::string, int64_t> certificateNumbers(db::Connection& connection, int year);

struct IssuedNumbers {
    size_t count = 0;             // numbers given by this call
    int64_t first = 0, last = 0;  // the range they took (0 when none)
};

// Gives each of `codes` that has no number of the year yet the next one, in the order given,
// under the caller's transaction. Another clerk giving numbers at the same moment makes one of
// the two fail on the year's unique numbers (db::RefusedValues): that one is simply run again.
IssuedNumbers issueCertificateNumbers(db::Connection& connection, int year,
                                      const std::vector<std::string>& codes,
                                      const std::string& group);

}  // namespace tax
