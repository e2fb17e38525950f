#include "workspace/identity_numbers.h"

#include "app/thai_id.h"
#include "db/text.h"

namespace workspace {

std::optional<std::string> identityWarning(const IdentityField& field, const std::string& typed) {
    const std::string number(db::trimmed(typed));
    if (number.empty() || app::validThaiId(number)) return std::nullopt;
    return std::string(field.label) + " " + number + ": เลขไม่ถูกต้องตามหลักเลขตรวจสอบ";
}

std::optional<std::string> identityWarningBox(const std::vector<std::string>& lines) {
    if (lines.empty()) return std::nullopt;
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text + "บันทึกข้อมูลแล้ว กรุณาตรวจสอบเลขอีกครั้ง";
}

}  // namespace workspace
