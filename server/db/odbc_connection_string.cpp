#include "db/odbc_connection_string.h"

namespace db {
namespace {

std::string quoted(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + braced(value) + ";";
}

// FreeTDS 1.3 ends a braced value at the first "};" and keeps "}}" doubled, where the ODBC rule
// (and Microsoft's driver) reads "}}" as one brace: only values without '}' read alike in both.
// Any other is refused rather than passed on to be read as more attributes.
std::string sqlServerValue(std::string_view key, std::string_view value) {
    if (value.find('}') != std::string_view::npos)
        throw Error("The database setting " + std::string(key) + " cannot contain '}'");
    return quoted(key, value);
}

}  // namespace

std::string braced(std::string_view value) {
    std::string out = "{";
    for (char c : value) {
        out.push_back(c);
        if (c == '}') out.push_back('}');
    }
    return out + "}";
}

std::string odbcConnectionString(const ConnectionSettings& s) {
    const std::string credentials = sqlServerValue("Database", s.database) +
                                    sqlServerValue("UID", s.user) +
                                    sqlServerValue("PWD", s.password);
    if (s.odbcDriver.empty() || s.odbcDriver == "FreeTDS") {
        return "Driver={FreeTDS};" + sqlServerValue("Server", s.server) +
               "Port=" + std::to_string(s.port) + ";" + credentials +
               "TDS_Version=7.4;ClientCharset=UTF-8;";
    }
    // Microsoft's drivers take the port after the host and insist on a trusted certificate.
    return quoted("Driver", s.odbcDriver) +
           sqlServerValue("Server", s.server + "," + std::to_string(s.port)) + credentials +
           "TrustServerCertificate=yes;";
}
}  // namespace db
