#pragma once
// Contents of the five lookup tables of the demo database.
#include <span>
#include <string_view>

namespace admin {

struct CodeName {
    std::string_view code;
    std::string_view name;
};

// A position and the data group whose staff hold it.
struct Position {
    std::string_view code;
    std::string_view name;
    std::string_view group;
};

// Data groups: "01" civil servants, "02" permanent employees, "03" contract staff.
std::span<const CodeName> dataGroups();
std::span<const CodeName> employeeTypes();
std::span<const CodeName> statuses();  // "001" is the status of a new employee
std::span<const CodeName> departments();
std::span<const Position> positions();

}  // namespace admin
