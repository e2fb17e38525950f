#pragma once

namespace review::texts {

inline constexpr const char* kChooseMonth = "กรุณาเลือกเดือนที่ต้องการตรวจสอบ";

}  // namespace review::texts
