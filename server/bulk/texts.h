#pragma once
// The data-management dialog's message texts and log lines, as the users know them.

namespace bulk::texts {

inline constexpr const char* kTargetMissing = "กรุณาระบุเดือนปีปลายทาง";
inline constexpr const char* kNothingToCopy = "ไม่พบข้อมูลที่ต้องการคัดลอกกรุณาตรวจสอบ";
inline constexpr const char* kCopied = "บันทึกข้อมูลแล้ว";
inline constexpr const char* kMonthCopyFailed = "บันทึกข้อมูลไม่สำเร็จ !!!";
inline constexpr const char* kItemCopyFailed = "บันทึกข้อมูลไม่สำเร็จ";
inline constexpr const char* kCopyRunning = "กำลังคัดลอกข้อมูลอยู่ กรุณารอสักครู่";
inline constexpr const char* kDeleted = "ลบข้อมูลสำเร็จแล้ว";
inline constexpr const char* kDeleteFailed = "ลบข้อมูลไม่สำเร็จ";

}  // namespace bulk::texts

namespace bulk::logTexts {

inline constexpr const char* kMonthCopied = "Copy Data By ->";
inline constexpr const char* kItemCopied = "Copy Data list By ->";
inline constexpr const char* kDeleted = "Delete Data By ->";

}  // namespace bulk::logTexts
