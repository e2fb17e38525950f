#pragma once
// The login: connect, find the user by login name, verify the password, fill the session's
// fields and stamp the user row with the time and the client's address.
#include <string>

#include "web/reply.h"
#include "app/server_module.h"
#include "session/session.h"

namespace login {

namespace texts {
inline const char* kConnectFailed = "ตรวจสอบข้อมูลเชื่อมต่อไม่สำเร็จ";
inline const char* kUserNameMissing = "กรุณาระบุผู้ใช้งานและรหัสผ่าน";
inline const char* kNoSuchUser = "ไม่พบผู้ใช้งานหรือรหัสผ่านไม่ถูกต้อง";
}  // namespace texts

// Raises the login's boxes on `reply`; a refused login throws web::Refused. On success the
// session is logged in.
void logIn(session::Session& session, const app::ServerModule& server, const std::string& userName,
           const std::string& password, web::Reply& reply);

// The user rows with this login name (statement shared with the tests).
db::ResultSet findUsers(db::Connection& connection, const std::string& userName);
// Stamps every musr row of the user code with the login time and address.
void stampLogin(db::Connection& connection, const std::string& userCode,
                const std::string& clientAddress);

}  // namespace login
