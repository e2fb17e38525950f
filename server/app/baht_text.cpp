#include "app/baht_text.h"

#include <array>
#include <cstdint>

namespace app {
namespace {

constexpr std::array<const char*, 10> kDigits{"ศูนย์", "หนึ่ง", "สอง", "สาม", "สี่",
                                              "ห้า",  "หก",  "เจ็ด", "แปด", "เก้า"};
// The places within a group of six digits, from the ones up; each further group is "ล้าน".
constexpr std::array<const char*, 6> kPlaces{"", "สิบ", "ร้อย", "พัน", "หมื่น", "แสน"};

// A number below a million in words; `afterMore` when higher digits stand before it, so that a
// one in the ones place is "เอ็ด" (101 หนึ่งร้อยเอ็ด, 1,000,001 หนึ่งล้านเอ็ด).
std::string belowMillion(int64_t number, bool afterMore) {
    std::string out;
    for (int place = 5; place >= 0; --place) {
        int64_t divisor = 1;
        for (int i = 0; i < place; ++i) divisor *= 10;
        const int digit = static_cast<int>(number / divisor % 10);
        if (digit == 0) continue;
        const bool higher = afterMore || number / (divisor * 10) > 0;
        if (place == 1 && digit == 1) {
            out += "สิบ";
        } else if (place == 1 && digit == 2) {
            out += "ยี่สิบ";
        } else if (place == 0 && digit == 1 && higher) {
            out += "เอ็ด";
        } else {
            out += kDigits[digit];
            out += kPlaces[place];
        }
    }
    return out;
}

std::string wholeText(int64_t number) {
    if (number < 1'000'000) return belowMillion(number, false);
    const int64_t millions = number / 1'000'000;
    return wholeText(millions) + "ล้าน" + belowMillion(number % 1'000'000, true);
}

}  // namespace

std::string bahtText(db::Money amount) {
    int64_t units = amount.units();
    const bool negative = units < 0;
    // Satang from ten-thousandths, half away from zero; a magnitude taken as unsigned so that
    // the smallest amount the type holds has one too.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(units) : units;
    const uint64_t satangTotal = (magnitude + 50) / 100;
    const auto baht = static_cast<int64_t>(satangTotal / 100);
    const auto satang = static_cast<int64_t>(satangTotal % 100);

    std::string out = negative && satangTotal > 0 ? "ลบ" : "";
    if (baht > 0) out += wholeText(baht) + "บาท";
    if (satang == 0) return out + (baht > 0 ? "ถ้วน" : "ศูนย์บาทถ้วน");
    return out + belowMillion(satang, false) + "สตางค์";
}

}  // namespace app
