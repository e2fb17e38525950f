/*
 * Thai pieces of the messages carried by XlsxError; those ending in a space are completed with a
 * part name, a limit or a cell reference.
 */
#pragma once
// Why a workbook is turned away, for the user's box.

namespace bulk::xlsxTexts {

inline constexpr const char* kNotAZip = "ไม่ใช่ไฟล์ Excel (.xlsx)";
inline constexpr const char* kNoWorkbook = "ไม่พบสมุดงาน Excel ในไฟล์";
inline constexpr const char* kNoSheet = "ไม่พบแผ่นงานในไฟล์";
inline constexpr const char* kBroken = "ไฟล์เสียหาย อ่านส่วน ";
inline constexpr const char* kPartTooBig = "ข้อมูลในไฟล์ใหญ่เกินไป";
// Joined as prefix, limit, unit: 100000 would go between this and kRows.
inline constexpr const char* kTooManyRows = "ไฟล์มีข้อมูลเกิน ";
inline constexpr const char* kRows = " แถว";
inline constexpr const char* kTooManyCells = "ไฟล์มีข้อมูลเกิน ";
inline constexpr const char* kCells = " เซลล์";
inline constexpr const char* kBadReference = "ตำแหน่งเซลล์ไม่ถูกต้อง ";

}  // namespace bulk::xlsxTexts
