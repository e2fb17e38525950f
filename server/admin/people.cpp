#include "admin/people.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "admin/lookups.h"
#include "admin/thai_names.h"
#include "app/thai_id.h"

namespace admin {
namespace {

std::string digits(Random& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random.between(0, 9));
    return text;
}

std::string padded(int64_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
    return text;
}

std::string thaiName(Random& random) {
    bool male = random.percent(45);
    std::string_view prefix = male ? "นาย" : (random.percent(50) ? "นาง" : "นางสาว");
    std::string_view first = random.pick(male ? maleFirstNames() : femaleFirstNames());
    return std::string(prefix) + std::string(first) + " " + std::string(random.pick(surnames()));
}

// Krung Thai style account number, e.g. "981-0-27345-6".
std::string bankNumber(Random& random) {
    // One draw per statement: the operands of + may be evaluated in any order.
    std::string number = digits(random, 3) + "-";
    number += digits(random, 1) + "-";
    number += digits(random, 5) + "-";
    return number + digits(random, 1);
}

// Executives by sequence in group "01"; everyone else gets a position of their group.
std::string_view positionFor(Random& random, std::string_view group, int sequence) {
    if (group == "01" && sequence == 1) return "101";
    if (group == "01" && sequence <= 9) return "102";
    if (group == "01" && sequence <= 25) return "103";
    std::vector<std::string_view> choices;
    for (const Position& position : positions()) {
        bool executive = position.code <= "103";
        if (position.group == group && !executive) choices.push_back(position.code);
    }
    return random.pick(std::span<const std::string_view>(choices));
}

// Monthly salary in baht, rounded to ten baht, a quarter of them with fifty satang.
db::Money salaryFor(Random& random, std::string_view group, std::string_view position) {
    auto [low, high] = position == "101"   ? std::pair{62000, 72000}
                       : position == "102" ? std::pair{45000, 60000}
                       : position == "103" ? std::pair{35000, 50000}
                       : group == "01"     ? std::pair{15000, 45000}
                       : group == "02"     ? std::pair{12000, 26000}
                                           : std::pair{9000, 18000};
    int64_t baht = random.between(low / 10, high / 10) * 10;
    int64_t satang = random.percent(25) ? 50 : 0;
    return db::Money::fromUnits(baht * db::Money::kScale + satang * 100);
}

// A home address in the province, made from the sequence alone: no draw of the random sequence
// that every later person's values follow.
std::string addressFor(int sequence) {
    struct District {
        std::string_view subdistrict, district, postcode;
    };
    constexpr std::array<District, 6> kDistricts{{
        {"ในเมือง", "เมืองมาริสโก", "30000"},
        {"หนองจะบก", "เมืองมาริสโก", "30000"},
        {"โพธิ์กลาง", "เมืองมาริสโก", "30310"},
        {"ปากช่อง", "ปากช่อง", "30130"},
        {"สีคิ้ว", "สีคิ้ว", "30140"},
        {"โนนสูง", "โนนสูง", "30160"},
    }};
    const District& place = kDistricts[static_cast<size_t>(sequence) % kDistricts.size()];
    return std::to_string(sequence * 37 % 240 + 1) + "/" + std::to_string(sequence * 5 % 9 + 1) +
           " หมู่ " + std::to_string(sequence * 11 % 14 + 1) + " ตำบล" +
           std::string(place.subdistrict) + " อำเภอ" + std::string(place.district) +
           " จังหวัดมาริสโก " + std::string(place.postcode);
}

std::string_view statusFor(Random& random) {
    int roll = static_cast<int>(random.between(1, 100));
    return roll <= 92 ? "001" : roll <= 97 ? "002" : "003";
}

Person makePerson(Random& random, std::string_view group, int sequence, int sortWidth) {
    Person person;
    person.groupdata = group;
    person.code = std::string(group.substr(1)) + padded(sequence, 5);
    person.sortby = padded(sequence, sortWidth);
    person.name = thaiName(random);
    person.positionid = positionFor(random, group, sequence);
    person.salary = salaryFor(random, group, person.positionid);
    person.dept = random.pick(departments()).code;
    person.employid = person.dept + "-" + person.positionid + "-" + padded(sequence, 4);
    person.types = group == "01" ? "01" : group == "02" ? "02" : random.percent(70) ? "03" : "04";
    person.status = statusFor(random);
    person.idcard = identityNumber(random);
    person.banknumber = bankNumber(random);
    person.password = digits(random, 6);
    person.address = addressFor(sequence);
    return person;
}

}  // namespace

std::string identityNumber(Random& random) {
    std::string first12 = random.percent(60) ? "1" : "3";
    first12 += digits(random, 11);
    return first12 + static_cast<char>('0' + app::thaiIdCheckDigit(first12));
}

std::vector<Person> makePeople(Random& random, int count) {
    const std::array<int, 3> sizes{count * 60 / 100, count * 27 / 100,
                                   count - count * 60 / 100 - count * 27 / 100};
    std::vector<Person> people;
    for (size_t g = 0; g < sizes.size(); ++g) {
        std::string_view group = dataGroups()[g].code;
        int sortWidth = static_cast<int>(std::to_string(sizes[g]).size());
        for (int sequence = 1; sequence <= sizes[g]; ++sequence)
            people.push_back(makePerson(random, group, sequence, sortWidth));
    }
    return people;
}

}  // namespace admin
