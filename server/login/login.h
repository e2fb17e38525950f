#pragma once
// The login: connect, find the user by login name, verify the password, fill the session's
// fields and stamp the user row with the time and the client's address.
#include <string>

#include "app/server_module.h"
#include "login/defences.h"
#include "session/session.h"
#include "web/reply.h"

namespace login {

namespace texts {
inline const char* kConnectFailed = "ตรวจสอบข้อมูลเชื่อมต่อไม่สำเร็จ";
inline const char* kUserNameMissing = "กรุณาระบุผู้ใช้งานและรหัสผ่าน";
inline const char* kNoSuchUser = "ไม่พบผู้ใช้งานหรือรหัสผ่านไม่ถูกต้อง";
inline const char* kTooManyAttempts = "เข้าสู่ระบบผิดพลาดหลายครั้ง กรุณารอสักครู่แล้วลองใหม่";
}  // namespace texts

// The login's log lines, each followed by the name as typed (made safe) and " IP:" + address.
namespace logTexts {
inline const char* kFailed = "Login failed ->";
inline const char* kLocked = "Login locked ->";
inline const char* kUnshared =
    "Failed logins are counted by this server alone: the database has no table loginfailures "
    "(run salary-admin upgrade)";
}  // namespace logTexts

struct Credentials {
    std::string userName;
    std::string password;
    std::string clientAddress;  // of this request
};

// Raises the login's boxes on `reply`; a refused login throws web::Refused. On success the
// session is logged in and the answer asks for a new session id. Whatever way a login fails,
// the session's database connection is closed.
void logIn(session::Session& session, const app::ServerModule& server, Defences& defences,
           const Credentials& credentials, web::Reply& reply);

// The user rows with this login name (statement shared with the tests).
db::ResultSet findUsers(db::Connection& connection, const std::string& userName);
// Stamps every musr row of the user code with the login time and address.
void stampLogin(db::Connection& connection, const std::string& userCode,
                const std::string& clientAddress);

}  // namespace login
