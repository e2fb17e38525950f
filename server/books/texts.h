#pragma once
// The closing of a month's books, in the clerk's words.

namespace books::texts {

inline constexpr const char* kChooseMonth = "กรุณาเลือกเดือนที่ต้องการปิดงวด";
inline constexpr const char* kNotYet = "ยังไม่ถึงเดือนนี้ จึงยังปิดงวดไม่ได้";
inline constexpr const char* kNotClosed = "เดือนนี้ยังไม่ได้ปิดงวด";
inline constexpr const char* kGiveReason = "กรุณาระบุเหตุผลที่เปิดงวด";
inline constexpr const char* kAskClose = "ยืนยันการปิดงวดหรือไม่ เมื่อปิดงวดแล้วจะแก้ไขหรือลบข้อมูลของเดือนนี้ไม่ได้";

}  // namespace books::texts
