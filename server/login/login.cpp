#include "login/login.h"

#include "common/password.h"
#include "session/connect.h"

namespace login {

db::ResultSet findUsers(db::Connection& connection, const std::string& userName) {
    return connection.query(
        "select RTRIM(USRCODE) AS usercode, USRNAME as username, USRLOG AS userlogin, "
        "USRPASS AS userpassword, USRSTS AS userstatus, groupdata from musr "
        "where USRLOG = :usrlog",
        {{"usrlog", userName}});
}

// RTRIM on the column too: SQL Server ignores trailing blanks when comparing text, the other
// engines do not, and a code stored with trailing blanks must still be found.
void stampLogin(db::Connection& connection, const std::string& userCode,
                const std::string& clientAddress) {
    connection.execute(
        "update musr set LastConnect = :LastConnect, LastIp = :LastIp "
        "where RTRIM(USRCODE) = :Usrcode",
        {{"LastConnect", db::DateTime::now()}, {"LastIp", clientAddress}, {"Usrcode", userCode}});
}

namespace {

const db::Row* matchingUser(const db::ResultSet& users, const std::string& password) {
    for (const auto& row : users.rows) {
        auto stored = row.textOrNull("userpassword");
        if (stored && common::passwordMatches(*stored, password)) return &row;
    }
    return nullptr;
}

}  // namespace

void logIn(session::Session& session, const app::ServerModule& server, const std::string& userName,
           const std::string& password, web::Reply& reply) {
    if (!session::connectSession(session, server)) reply.box(web::BoxKind::Plain, texts::kConnectFailed);
    if (userName.empty()) reply.refuse(web::BoxKind::Information, texts::kUserNameMissing);

    db::ResultSet users = findUsers(session.database(), userName);
    const db::Row* user = matchingUser(users, password);
    if (!user) reply.refuse(web::BoxKind::Information, texts::kNoSuchUser);

    // In this order, so that a NULL field leaves the ones before it set.
    session.fields.UserName = user->text("username");
    session.fields.UserCode = user->text("usercode");
    session.fields.GroupData = user->text("groupdata");

    stampLogin(session.database(), session.fields.UserCode, session.clientAddress());
    session.loggedIn = true;
}

}  // namespace login
