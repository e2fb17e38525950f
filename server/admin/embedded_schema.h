#pragma once
// The schema files of admin/schema/, compiled in at build time (see embed_schema.cmake).
#include <string_view>

namespace admin::embedded {

extern const std::string_view sqlserver;
extern const std::string_view postgresql;
extern const std::string_view sqlite;

}  // namespace admin::embedded
