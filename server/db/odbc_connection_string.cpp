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

// psqlODBC takes the braces off the password only, and any other value as written: a value
// with ';', '{' or '}' is refused.
std::string postgresValue(std::string_view key, std::string_view value) {
    if (value.find_first_of(";{}") != std::string_view::npos)
        throw Error("The database setting " + std::string(key) + " cannot contain ';', '{' or '}'");
    return std::string(key) + "=" + std::string(value) + ";";
}

// FreeTDS's encryption level, one of its own words or none.
std::string encryption(const ConnectionSettings& s) {
    const std::string level = s.encryption.empty() ? "request" : s.encryption;
    if (level != "off" && level != "request" && level != "require")
        throw Error("DB_ENCRYPTION must be off, request or require, not \"" + s.encryption + "\"");
    return "Encryption=" + level + ";";
}

std::string sqlServer(const ConnectionSettings& s) {
    const std::string credentials = sqlServerValue("Database", s.database) +
                                    sqlServerValue("UID", s.user) +
                                    sqlServerValue("PWD", s.password);
    if (s.odbcDriver.empty() || s.odbcDriver == "FreeTDS") {
        return "Driver={FreeTDS};" + sqlServerValue("Server", s.server) +
               "Port=" + std::to_string(s.port) + ";" + credentials +
               "TDS_Version=7.4;ClientCharset=UTF-8;" + encryption(s);
    }
    // Microsoft's drivers take the port after the host, and check the server's certificate
    // unless the settings say it is one of the office's own making.
    return quoted("Driver", s.odbcDriver) +
           sqlServerValue("Server", s.server + "," + std::to_string(s.port)) + credentials +
           "TrustServerCertificate=" + (s.trustServerCertificate ? "yes;" : "no;");
}

// bytea as binary in both directions (otherwise psqlODBC turns long binary parameters into large
// objects), Boolean as a bit rather than the text "1"/"0", and no driver logs whatever
// odbcinst.ini says.
std::string postgreSql(const ConnectionSettings& s) {
    return quoted("Driver", s.odbcDriver) + postgresValue("Server", s.server) +
           "Port=" + std::to_string(s.port) + ";" + postgresValue("Database", s.database) +
           postgresValue("UID", s.user) + quoted("PWD", s.password) +
           "ByteaAsLongVarBinary=1;BoolsAsChar=0;CommLog=0;Debug=0;";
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
