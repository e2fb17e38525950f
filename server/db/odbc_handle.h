#pragma once
// An owned ODBC handle, and the diagnostics the driver leaves on it.
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>

namespace db {

class OdbcHandle {
  public:
    OdbcHandle() = default;
    // Throws Error when the driver manager cannot allocate it.
    OdbcHandle(SQLSMALLINT type, SQLHANDLE parent);
    ~OdbcHandle();
    OdbcHandle(OdbcHandle&& other) noexcept;
    OdbcHandle& operator=(OdbcHandle&& other) noexcept;

    SQLHANDLE get() const { return handle_; }
    // Throws Error carrying the driver's messages unless `rc` reports success or no data.
    void check(SQLRETURN rc, std::string_view context = {}) const;
    std::string diagnostics() const;
    // The SQLSTATE of the first diagnostic record, e.g. "HYT00"; empty when there is none.
    std::string sqlState() const;
    // Whether the first diagnostic record is that of a statement that lost to another's locks.
    bool lostToLocks() const;

  private:
    SQLSMALLINT type_ = 0;
    SQLHANDLE handle_ = nullptr;
};

// An integer attribute value as the pointer-typed parameter ODBC takes it in.
inline SQLPOINTER attributeValue(SQLULEN value) {
    return reinterpret_cast<SQLPOINTER>(value);
}

}  // namespace db
