#pragma once
// Demo employees: Thai names, codes, identity and bank numbers, spread over the data groups.
#include <string>
#include <vector>

#include "admin/random.h"
#include "db/money.h"

namespace admin {

struct Person {
    std::string code;  // group digit + five-digit sequence, e.g. "100042"
    std::string employid;
    std::string name;
    db::Money salary;
    std::string positionid;
    std::string banknumber;
    std::string idcard;
    std::string dept;
    std::string groupdata;
    std::string status;
    std::string types;
    std::string sortby;
    std::string password;
    std::string address;
};

// Six in ten people fall in group "01", about a quarter in "02", the rest in "03".
std::vector<Person> makePeople(Random& random, int count);

// Thirteen digits whose last one is the check digit of a Thai identity card number.
std::string identityNumber(Random& random);

}  // namespace admin
