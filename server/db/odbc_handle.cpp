#include "db/odbc_handle.h"

#include <utility>

#include "db/errors.h"
#include "db/utf16.h"

namespace db {
namespace {

std::string trimEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == ';')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

OdbcHandle::OdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &handle_))) {
        handle_ = nullptr;
        throw Error("The ODBC driver manager could not allocate a handle");
    }
}

OdbcHandle::~OdbcHandle() {
    if (handle_ != nullptr) SQLFreeHandle(type_, handle_);
}

OdbcHandle::OdbcHandle(OdbcHandle&& other) noexcept
    : type_(other.type_), handle_(std::exchange(other.handle_, nullptr)) {}

OdbcHandle& OdbcHandle::operator=(OdbcHandle&& other) noexcept {
    std::swap(type_, other.type_);
    std::swap(handle_, other.handle_);
    return *this;
}

void OdbcHandle::check(SQLRETURN rc, std::string_view context) const {
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
    std::string message = diagnostics();
    if (message.empty()) message = "ODBC call failed with code " + std::to_string(rc);
    if (!context.empty()) message = std::string(context) + ": " + message;
    if (const std::string state = sqlState(); refusesValues(state))
        throw RefusedValues(message, state);
    if (lostToLocks()) throw LockConflict(message);
    throw Error(message);
}

namespace {

struct FirstRecord {
    std::string state;
    SQLINTEGER native = 0;  // the engine's own error number (SQL Server's: 1205, ...)
};

FirstRecord firstRecord(SQLSMALLINT type, SQLHANDLE handle) {
    SQLWCHAR state[6] = {};
    FirstRecord record;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(
            SQLGetDiagRecW(type, handle, 1, state, &record.native, nullptr, 0, &length))) {
        return {};
    }
    record.state = toUtf8({reinterpret_cast<const char16_t*>(state), 5});
    return record;
}

}  // namespace

std::string OdbcHandle::sqlState() const {
    return firstRecord(type_, handle_).state;
}

bool OdbcHandle::lostToLocks() const {
    const FirstRecord record = firstRecord(type_, handle_);
    return db::lostToLocks(record.state, record.native);
}

std::string OdbcHandle::diagnostics() const {
    std::string all;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[2048];
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type_, handle_, record, state, &native, text,
                                            sizeof text / sizeof text[0], &length);
        if (!SQL_SUCCEEDED(rc)) break;
        const auto units = std::min<size_t>(length, sizeof text / sizeof text[0] - 1);
        if (!all.empty()) all += "; ";
        all += "[" + toUtf8({reinterpret_cast<const char16_t*>(state), 5}) + "] " +
               trimEnd(toUtf8({reinterpret_cast<const char16_t*>(text), units}));
    }
    return all;
}

}  // namespace db
