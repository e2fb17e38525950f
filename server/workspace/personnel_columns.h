#pragma once
// The employee columns that people type, with the widths the database gives them: the one place
// the personnel screens and the import learn how long a value may be.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace workspace {

struct PersonnelColumn {
    const char* field;
    size_t width;  // in characters, as the narrowest engine's column holds them
};

// code, employid, name, idcard, taxid, address, positionid, banknumber, status, dept, sortby: the
// typed columns other than the group and the password.
const std::vector<PersonnelColumn>& typedPersonnelColumns();

// The column of that name, matched without regard to ASCII case.
const PersonnelColumn* typedPersonnelColumn(std::string_view field);

// The number of characters (code points) of UTF-8 text; a byte that starts no valid sequence
// counts as one.
size_t characterCount(std::string_view text);

}  // namespace workspace
