#include "admin/items.h"

#include <array>
#include <string_view>

namespace admin {
namespace {

struct Named {
    int code;
    int group;
    std::string_view name;
    std::string_view abbreviation;
};

// Items with a title of their own; every other code gets a numbered generic name.
constexpr std::array<Named, 38> kNamed{{
    {101, kIncomeItems, "เงินเดือน", "เงินเดือน"},
    {102, kIncomeItems, "เงินปรับปรุงอัตราเงินเดือน", "ปรับปรุง"},
    {103, kIncomeItems, "เงินตอบแทนพิเศษ", "ตอบแทน"},
    {104, kIncomeItems, "ค่าเช่าบ้าน", "เช่าบ้าน"},
    {105, kIncomeItems, "เงินวิทยฐานะ", "วิทยฐานะ"},
    {106, kIncomeItems, "เงินเพิ่มการครองชีพชั่วคราว", "พชค."},
    {107, kIncomeItems, "เงินช่วยเหลือการศึกษาบุตร", "เล่าเรียน"},
    {109, kIncomeItems, "เงินประจำตำแหน่ง", "ประจำตำแหน่ง"},
    {110, kIncomeItems, "ค่าตอบแทนรายเดือน", "ค่าตอบแทน"},
    {112, kIncomeItems, "เงินเพิ่มสำหรับตำแหน่งที่มีเหตุพิเศษ (พ.ต.ก.)", "เงินพ.ต.ก."},
    {113, kIncomeItems, "เงินเพิ่มพิเศษสำหรับการสู้รบ (พ.ส.ร.)", "พ.ส.ร."},
    {200, kNeutralItems, "รายการบันทึกเพื่อทราบ", "บันทึก"},
    {201, kLoansAndSavings, "สหกรณ์ออมทรัพย์พนักงาน อบจ.มาริสโก", "สหกรณ์อบจ."},
    {202, kTaxAndFunds, "เงินฌาปนกิจสงเคราะห์ ฌปค.", "ฌปค."},
    {203, kOtherDeductions, "ค่าไฟฟ้าบ้านพัก", "ค่าไฟ"},
    {204, kLoansAndSavings, "เงินกู้ธนาคารออมสิน", "ออมสิน"},
    {205, kLoansAndSavings, "เงินกู้ธนาคารอาคารสงเคราะห์", "ธอส."},
    {206, kTaxAndFunds, "ภาษีเงินได้หัก ณ ที่จ่าย", "ภาษีหักฯ"},
    {207, kLoansAndSavings, "เงินกู้ธนาคารเพื่อการเกษตรและสหกรณ์การเกษตร", "ธกส."},
    {208, kTaxAndFunds, "กองทุนสำรองเลี้ยงชีพลูกจ้างประจำ", "กสจ."},
    {209, kTaxAndFunds, "กองทุนบำเหน็จบำนาญข้าราชการ", "กบข."},
    {210, kLoansAndSavings, "เงินกู้กองทุน กพส.", "กพส."},
    {211, kLoansAndSavings, "สหกรณ์ออมทรัพย์กระทรวงมหาดไทย", "มหาดไทย"},
    {212, kOtherDeductions, "หักส่งสำนักงานบังคับคดี", "บังคับคดี"},
    {213, kLoansAndSavings, "สหกรณ์ออมทรัพย์ รพช.", "สหกรณ์ รพช."},
    {215, kTaxAndFunds, "เงินฌาปนกิจสงเคราะห์ ฌป.ปภ.", "ฌป.ปภ."},
    {216, kLoansAndSavings, "สหกรณ์ออมทรัพย์กรมส่งเสริมการปกครองท้องถิ่น", "สหกรณ์ สถ."},
    {217, kLoansAndSavings, "สหกรณ์ออมทรัพย์ครู", "สหกรณ์ครู"},
    {218, kLoansAndSavings, "เงินกู้ธนาคารกรุงไทย", "กรุงไทย"},
    {219, kTaxAndFunds, "เงินฌาปนกิจสงเคราะห์ ฌสอน.", "ฌสอน."},
    {220, kOtherDeductions, "ส่งคืนเงินเพิ่มการครองชีพชั่วคราวที่เบิกเกิน", "เบิกเกิน พชค."},
    {221, kLoansAndSavings, "สหกรณ์ออมทรัพย์ รพช. ศรีสะเกษ", "สห.รพช.ศรีสะเกษ"},
    {222, kTaxAndFunds, "เงินสงเคราะห์สมาชิก สม นค.", "สม นค."},
    {223, kTaxAndFunds, "เงินสงเคราะห์สมาชิก สม มสก. (มาริสโก)", "สม มสก."},
    {224, kLoansAndSavings, "สหกรณ์ออมทรัพย์ ปศ.", "ปศ."},
    {226, kLoansAndSavings, "กองทุนเงินให้กู้ยืมเพื่อการศึกษา (กยศ.)", "กู้กยศ."},
    {227, kLoansAndSavings, "สหกรณ์ออมทรัพย์สาธารณสุขมาริสโก", "สธ.มาริสโก"},
    {228, kLoansAndSavings, "สหกรณ์ออมทรัพย์ครูนครราชสีมา", "ส.ครูนครราชสีมา"},
}};

Item item(int code) {
    // กสจ. and กบข.: the government's pension funds of the permanent employees and officials.
    const std::optional<std::string_view> mark =
        code == 208 || code == 209 ? std::optional<std::string_view>("pension") : std::nullopt;
    for (const Named& named : kNamed)
        if (named.code == code)
            return {std::to_string(code), named.group, std::string(named.name),
                    std::string(named.abbreviation), mark};
    bool income = code < 200;
    std::string name = (income ? "รายรับอื่น " : "รายการหักอื่น ") + std::to_string(code);
    return {std::to_string(code), income ? kIncomeItems : kOtherDeductions, name, name, mark};
}

}  // namespace

std::vector<Item> catalogue() {
    std::vector<Item> items;
    for (int code = 101; code <= 130; ++code) items.push_back(item(code));
    for (int code = 200; code <= 250; ++code) items.push_back(item(code));
    return items;
}

}  // namespace admin
