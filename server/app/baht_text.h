#pragma once
// An amount in Thai words as cheques, transfer lists and tax forms write it:
// "หนึ่งพันสองร้อยบาทห้าสิบสตางค์", "หนึ่งบาทถ้วน".
#include <string>

#include "db/money.h"

namespace app {

// Rounded to the satang, half away from zero; a negative amount begins with "ลบ".
std::string bahtText(db::Money amount);

}  // namespace app
