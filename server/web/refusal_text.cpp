#include "web/refusal_text.h"

#include <map>
#include <utility>

namespace web {
namespace {

using Kind = db::Refusal::Kind;

// The fields' labels on the screens that write them.
const std::map<std::pair<std::string, std::string>, std::string>& labels() {
    static const std::map<std::pair<std::string, std::string>, std::string> all{
        {{"employees", "code"}, "รหัส"},
        {{"employees", "employid"}, "เลขตำแหน่ง"},
        {{"employees", "idcard"}, "บัตรประชาชน"},
        {{"employees", "taxid"}, "เลขที่ผู้เสียภาษี"},
        {{"employees", "positionid"}, "ตำแหน่ง"},
        {{"employees", "banknumber"}, "เลขที่บัญชีธนาคาร"},
        {{"employees", "status"}, "สถานภาพ"},
        {{"employees", "name"}, "ชื่อ-สกุล"},
        {{"employees", "dept"}, "หน่วยงาน"},
        {{"employees", "groupdata"}, "กลุ่มข้อมูล"},
        {{"employees", "password"}, "รหัสผ่าน"},
        {{"employees", "sortby"}, "ลำดับ"},
        {{"datalist", "lcode"}, "รหัส"},
        {{"datalist", "lcase"}, "กลุ่ม"},
        {{"datalist", "lname"}, "รายการ"},
        {{"datalist", "lsname"}, "คำย่อ"},
        {{"datalist", "cstat"}, "สถานะ"},
        {{"payment", "montid"}, "เดือน"},
        {{"payment", "code"}, "รหัส"},
        {{"payment", "lcode"}, "รายการ"},
        {{"payment", "money"}, "จำนวนเงิน"},
    };
    return all;
}

// A duplicate that names only its table is one of the table's key.
const std::map<std::string, std::string>& keys() {
    static const std::map<std::string, std::string> all{
        {"employees", "code"}, {"datalist", "lcode"}, {"payment", "id"}};
    return all;
}

std::string labelOf(const db::Refusal& refusal) {
    std::string column = refusal.column;
    if (column.empty() && refusal.kind == Kind::Duplicate) {
        const auto key = keys().find(refusal.table);
        if (key != keys().end()) column = key->second;
    }
    if (column.empty()) return {};
    const auto label = labels().find({refusal.table, column});
    return label != labels().end() ? label->second : column;
}

std::string problemOf(Kind kind, bool named) {
    switch (kind) {
        case Kind::Duplicate:
            return "มีข้อมูลนี้อยู่แล้ว ไม่สามารถบันทึกซ้ำได้";
        case Kind::Missing:
            return "ต้องกรอกข้อมูล";
        case Kind::TooLong:
            return named ? "ข้อมูลยาวเกินกว่าที่บันทึกได้" : "ข้อมูลบางช่องยาวเกินกว่าที่บันทึกได้";
        case Kind::OutOfRange:
            return named ? "ตัวเลขเกินช่วงที่บันทึกได้" : "ตัวเลขบางช่องเกินช่วงที่บันทึกได้";
        case Kind::Other:
            break;
    }
    return "ฐานข้อมูลไม่รับข้อมูลที่บันทึก";
}

}  // namespace

std::string refusalText(const db::RefusedValues& refused) {
    const db::Refusal& refusal = refused.refusal();
    const std::string label = refusal.kind == Kind::Other ? std::string() : labelOf(refusal);
    std::string text = label.empty() ? problemOf(refusal.kind, false)
                                     : label + ": " + problemOf(refusal.kind, true);
    return text + "\n(" + refused.what() + ")";
}

}  // namespace web
