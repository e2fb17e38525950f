#include "db/odbc_connection_string.h"

namespace db {
namespace {

std::string attribute(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + braced(value) + ";";
}

std::string credentials(const ConnectionSettings& s) {
    return attribute("Database", s.database) + attribute("UID", s.user) +
           attribute("PWD", s.password);
}

std::string sqlServer(const ConnectionSettings& s) {
    if (s.odbcDriver.empty() || s.odbcDriver == "FreeTDS") {
        return attribute("Driver", "FreeTDS") + attribute("Server", s.server) +
               attribute("Port", std::to_string(s.port)) + credentials(s) +
               "TDS_Version=7.4;ClientCharset=UTF-8;";
    }
    // Microsoft's drivers take the port after the host and insist on a trusted certificate.
    return attribute("Driver", s.odbcDriver) +
           attribute("Server", s.server + "," + std::to_string(s.port)) + credentials(s) +
           "TrustServerCertificate=yes;";
}

std::string postgreSql(const ConnectionSettings& s) {
    // bytea as binary in both directions (otherwise psqlODBC turns long binary parameters
    // into large objects), and boolean as a bit rather than the text "1"/"0".
    return attribute("Driver", "PostgreSQL Unicode") + attribute("Server", s.server) +
           attribute("Port", std::to_string(s.port)) + credentials(s) +
           "ByteaAsLongVarBinary=1;BoolsAsChar=0;";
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

std::string odbcConnectionString(const ConnectionSettings& settings) {
    return settings.engine == Engine::PostgreSQL ? postgreSql(settings) : sqlServer(settings);
}

}  // namespace db
