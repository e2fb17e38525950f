/*
 * Fixed strings for copying, deleting and importing, split into two namespaces: Thai messages in
 * bulk::texts and English log prefixes in bulk::logTexts. Both define kDeleted, so the namespace
 * decides whether a caller gets the message or the log line.
 */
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
// Ends in a colon and a space so that a reason can follow directly.
inline constexpr const char* kBadFile = "ไฟล์ไม่ถูกต้อง: ";
inline constexpr const char* kTooBig = "ไฟล์ใหญ่เกิน 10 MB";
// The trailing space leaves room for text joined on after it.
inline constexpr const char* kApplied = "นำเข้าข้อมูลบุคลากรแล้ว ";
inline constexpr const char* kNothingToApply = "ไม่พบข้อมูลที่ต้องนำเข้า";
inline constexpr const char* kImportBusy = "กำลังนำเข้าข้อมูลอยู่ กรุณารอสักครู่แล้วลองใหม่";

}  // namespace bulk::texts

namespace bulk::logTexts {

inline constexpr const char* kMonthCopied = "Copy Data By ->";
inline constexpr const char* kItemCopied = "Copy Data list By ->";
inline constexpr const char* kDeleted = "Delete Data By ->";
inline constexpr const char* kImported = "Import Data By ->";

}  // namespace bulk::logTexts
