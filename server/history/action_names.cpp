#include "history/action_names.h"

#include "workspace/change_log.h"

namespace history {

const nlohmann::json& actionNames() {
    namespace actions = workspace::actions;
    static const nlohmann::json names = {
        {actions::kPaymentSave, "บันทึกรายการเงิน"},
        {actions::kPaymentDelete, "ลบรายการเงิน"},
        {actions::kEmployeeSave, "แก้ไขข้อมูลบุคคล"},
        {actions::kEmployeeDelete, "ลบข้อมูลบุคคล"},
        {actions::kEmployeePicture, "เปลี่ยนรูปบุคคล"},
        {actions::kEmployeeMove, "ย้ายบุคคลไปกลุ่มอื่น"},
        {actions::kItemSave, "บันทึกข้อมูลรายการ"},
        {actions::kItemDelete, "ลบข้อมูลรายการ"},
        {actions::kBulkCopy, "คัดลอกข้อมูลทั้งชุด"},
        {actions::kBulkDelete, "ลบข้อมูลทั้งชุด"},
        {actions::kPersonnelImport, "นำเข้าข้อมูลบุคลากร"},
        {actions::kCertificatesIssued, "ออกเลขที่หนังสือรับรอง 50 ทวิ"},
        {actions::kTaxApply, "ใช้ยอดภาษีที่คำนวณ"},
        {actions::kTaxProfileSave, "บันทึกค่าลดหย่อนภาษี"},
        {actions::kEmployeeImport, "นำเข้าข้อมูลบุคคล"},
        {actions::kMonthClose, "ปิดงวด"},
        {actions::kMonthReopen, "เปิดงวด"},
        {actions::kRestore, "กู้คืนข้อมูล"},
    };
    return names;
}

std::string actionName(const std::string& action) {
    const auto found = actionNames().find(action);
    return found == actionNames().end() ? action : found->get<std::string>();
}

}  // namespace history
