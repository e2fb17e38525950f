#pragma once
// Word lists for the names of demo employees.
#include <span>
#include <string_view>

namespace admin {

std::span<const std::string_view> maleFirstNames();
std::span<const std::string_view> femaleFirstNames();
std::span<const std::string_view> surnames();

}  // namespace admin
