#pragma once
// Employees' pictures: uploaded as they are (any of the common image formats), kept in the
// employees row, and served to the session's own group only.
#include "web/web_server.h"

namespace workspace {

// Pictures over this size are refused by the web core with 413 before they are read.
inline constexpr size_t kMaxPictureBytes = 4 * 1024 * 1024;

// POST /api/personnel/picture (upload): fields key and mode (save, create or pending).
void uploadPicture(web::Call& call);
// GET /api/personnel/picture?code= (download).
void downloadPicture(web::Call& call);

namespace texts {
inline constexpr const char* kNotAnImage = "ไฟล์ที่เลือกไม่ใช่รูปภาพ";
inline constexpr const char* kNoPicture = "ไม่พบรูปภาพ";
}  // namespace texts

}  // namespace workspace
