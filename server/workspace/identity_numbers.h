#pragma once
// The 13-digit numbers of an employee's row (identity card, tax payer), checked by their check
// digit wherever they are typed or imported. A wrong one is only warned of: old records may
// hold numbers issued abroad, so saving goes on.
#include <optional>
#include <string>
#include <vector>

namespace workspace {

struct IdentityField {
    const char* column;
    const char* label;  // as the personnel detail names the box
};

inline constexpr IdentityField kIdentityFields[] = {{"idcard", "บัตรประชาชน"},
                                                    {"taxid", "เลขที่ผู้เสียภาษี"}};

// The warning's line for a typed number that fails its check; nothing for a blank or a right one.
std::optional<std::string> identityWarning(const IdentityField& field, const std::string& typed);

// One box of the lines, or nothing without any: the save has gone through.
std::optional<std::string> identityWarningBox(const std::vector<std::string>& lines);

}  // namespace workspace
