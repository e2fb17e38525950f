#include "history/values_text.h"

#include <cstdio>
#include <stdexcept>

#include "app/calendar.h"
#include "db/money.h"
#include "workspace/closed_months.h"

namespace history {
namespace {

std::string grouped(uint64_t whole) {
    std::string digits = std::to_string(whole);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

bool isAmount(const std::string& field) {
    return field == "money" || field == "income" || field == "deductions" || field == "net";
}

bool isMonth(const std::string& field) {
    return field == "montid" || field == "from" || field == "to";
}

// Kept in step with the grid's value display (client/src/history/valuesText.ts).
std::string valueText(const std::string& field, const nlohmann::json& value) {
    if (value.is_null()) return "-";
    if (value.is_boolean()) return value.get<bool>() ? "ใช่" : "ไม่ใช่";
    if (!value.is_string()) return value.dump();
    const std::string& text = value.get_ref<const std::string&>();
    if (isAmount(field)) return amountText(text);
    if (isMonth(field)) return calendar::shownMonth(text);
    return text;
}

std::string fieldText(const std::string& field, const nlohmann::json& value, Side side) {
    // A picture's bytes mean nothing to a reader: that it changed is what counts.
    if (field == "picture")
        return side == Side::After ? "เปลี่ยนรูปภาพ" : value.is_null() ? "ไม่มีรูปภาพ" : "รูปภาพเดิม";
    const auto label = fieldLabels().find(field);
    return (label == fieldLabels().end() ? field : label->get<std::string>()) + ": " +
           valueText(field, value);
}

}  // namespace

std::string amountText(const std::string& decimal) {
    db::Money money;
    try {
        money = db::Money::parse(decimal);
    } catch (const std::invalid_argument&) {
        return decimal;
    }
    const int64_t units = money.units();
    const uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : units;
    const uint64_t cents = (magnitude + 50) / 100;  // ten-thousandths to hundredths
    char fraction[4];
    std::snprintf(fraction, sizeof fraction, "%02u", static_cast<unsigned>(cents % 100));
    return (units < 0 && cents > 0 ? "-" : "") + grouped(cents / 100) + "." + fraction;
}

const nlohmann::json& fieldLabels() {
    static const nlohmann::json labels = {
        {"montid", "ปี เดือน"},
        {"code", "รหัส"},
        {"lcode", "รายการ"},
        {"money", "จำนวนเงิน"},
        {"name", "ชื่อ-สกุล"},
        {"banknumber", "เลขที่บัญชี"},
        {"idcard", "บัตรประชาชน"},
        {"taxid", "เลขที่ผู้เสียภาษี"},
        {"employid", "เลขตำแหน่ง"},
        {"positionid", "ตำแหน่ง"},
        {"status", "สถานภาพ"},
        {"dept", "หน่วยงาน"},
        {"groupdata", "กลุ่มข้อมูล"},
        {"sortby", "ลำดับ"},
        {"password", "รหัสผ่าน"},
        {"paymentRows", "รายการเงินที่ย้ายไปด้วย"},
        {"lcase", "ประเภทรายการ"},
        {"lname", "ชื่อรายการ"},
        {"lsname", "ชื่อย่อรายการ"},
        {"cstat", "ใช้งาน"},
        {"from", "จากเดือน"},
        {"to", "ถึงเดือน"},
        {"copied", "คัดลอก (รายการ)"},
        {"deleted", "ลบ (รายการ)"},
        {"file", "ไฟล์"},
        {"imported", "นำเข้า (คน)"},
        {"added", "เพิ่ม (คน)"},
        {"changed", "แก้ไข (คน)"},
        {"income", "รายรับ"},
        {"deductions", "รายจ่าย"},
        {"net", "สุทธิ"},
        {"employees", "จำนวนคน"},
        {"rows", "จำนวนรายการ"},
        {"reason", "เหตุผล"},
        {"closed", "ปิดงวดเมื่อ"},
        {"usercode", "รหัสผู้ปิดงวด"},
        {"username", "ผู้ปิดงวด"},
        {"record", "ประวัติรายการที่"},
        {"action", "การแก้ไข"},
    };
    return labels;
}

std::string valuesText(const nlohmann::json& values, Side side) {
    if (values.is_null()) return "";
    if (!values.is_object()) return values.is_string() ? values.get<std::string>() : values.dump();
    std::string text;
    for (const auto& [field, value] : values.items()) {
        if (!text.empty()) text += "; ";
        text += fieldText(field, value, side);
    }
    return text;
}

std::string thaiDateTime(const std::string& iso) {
    int year = 0, month = 0, day = 0;
    if (iso.size() < 19 || std::sscanf(iso.c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3)
        return iso;
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %s", day, month, year + 543,
                  iso.substr(11, 8).c_str());
    return text;
}

}  // namespace history
