#include "admin/pictures.h"

#include <map>

namespace admin {
namespace {

constexpr int kSide = 16;
constexpr int kPerGroup = 3;

void putLittleEndian(db::Bytes& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

db::Bytes portrait(unsigned char red, unsigned char green, unsigned char blue) {
    const uint32_t rowBytes = kSide * 3;  // already a multiple of four
    const uint32_t pixelBytes = rowBytes * kSide;
    const uint32_t headerBytes = 14 + 40;
    db::Bytes bmp;
    bmp.push_back('B');
    bmp.push_back('M');
    putLittleEndian(bmp, headerBytes + pixelBytes, 4);
    putLittleEndian(bmp, 0, 4);  // reserved
    putLittleEndian(bmp, headerBytes, 4);
    putLittleEndian(bmp, 40, 4);  // BITMAPINFOHEADER
    putLittleEndian(bmp, kSide, 4);
    putLittleEndian(bmp, kSide, 4);  // rows bottom-up
    putLittleEndian(bmp, 1, 2);      // planes
    putLittleEndian(bmp, 24, 2);     // bits per pixel
    putLittleEndian(bmp, 0, 4);      // no compression
    putLittleEndian(bmp, pixelBytes, 4);
    putLittleEndian(bmp, 2835, 4);  // 72 dpi
    putLittleEndian(bmp, 2835, 4);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 0, 4);
    const int centre = kSide / 2, radius = kSide * 3 / 8;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            int dx = x - centre, dy = y - centre;
            bool face = dx * dx + dy * dy <= radius * radius;
            // BMP stores blue, green, red.
            bmp.push_back(face ? 0x9C : blue);
            bmp.push_back(face ? 0xC8 : green);
            bmp.push_back(face ? 0xF0 : red);
        }
    }
    return bmp;
}

int addPortraits(db::Connection& connection, const std::vector<Person>& people) {
    static const unsigned char colours[][3] = {
        {0x3A, 0x6E, 0xA5}, {0x4E, 0x9A, 0x06}, {0xA4, 0x00, 0x00}, {0x75, 0x50, 0x7B}};
    std::map<std::string, int> given;
    auto update = connection.prepare("UPDATE employees SET picture = :picture WHERE code = :code");
    int count = 0;
    for (const Person& person : people) {
        int& n = given[person.groupdata];
        if (n >= kPerGroup) continue;
        const auto& colour = colours[(count + n) % 4];
        update.execute(
            {{"picture", portrait(colour[0], colour[1], colour[2])}, {"code", person.code}});
        ++n;
        ++count;
    }
    return count;
}

}  // namespace admin
