#include "login/login.h"

#include "app/log_text.h"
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

// An unknown name costs the same verification as a known one.
const db::Row* matchingUser(const db::ResultSet& users, const std::string& password,
                            const common::Argon2idVerify& verify) {
    if (users.rows.empty()) common::passwordMatchesOrBurn(std::nullopt, password, verify);
    for (const auto& row : users.rows)
        if (common::passwordMatchesOrBurn(row.textOrNull("userpassword"), password, verify))
            return &row;
    return nullptr;
}

std::string logLine(const char* text, const Credentials& credentials) {
    return text + app::shortened(credentials.userName) + " IP:" + credentials.clientAddress;
}

void refuseIfLocked(Throttle::Verdict verdict, const app::ServerModule& server,
                    const Credentials& credentials, web::Reply& reply) {
    if (verdict.allowed) return;
    if (verdict.firstRefusal) server.log().write(logLine(logTexts::kLocked, credentials));
    reply.refuse(web::BoxKind::Warning, texts::kTooManyAttempts);
}

// Once a run: a database without the table of failed logins leaves each server its own counts.
void warnIfUnshared(const DatabaseFailures& shared, const app::ServerModule& server,
                    Defences& defences) {
    if (shared.failed() && !defences.unsharedWarned.exchange(true))
        server.log().write(logTexts::kUnshared);
}

// A visit whose login failed has no use for its connection; left open until the visit ends,
// such connections would use up the server's files and the database's connections.
struct ClosedUnlessLoggedIn {
    session::Session& session;
    ~ClosedUnlessLoggedIn() {
        if (!session.loggedIn) session.disconnect();
    }
};

}  // namespace

void logIn(session::Session& session, const app::ServerModule& server, Defences& defences,
           const Credentials& credentials, web::Reply& reply) {
    ClosedUnlessLoggedIn closer{session};
    const std::string& userName = credentials.userName;
    // A locked name or address costs not even a connection.
    if (!userName.empty())
        refuseIfLocked(defences.throttle.check(userName, credentials.clientAddress), server,
                       credentials, reply);

    if (!session::connectSession(session, server))
        reply.box(web::BoxKind::Plain, texts::kConnectFailed);
    if (userName.empty()) reply.refuse(web::BoxKind::Information, texts::kUserNameMissing);

    db::ResultSet users = findUsers(session.database(), userName);
    // Counted where every server of the office sees the counts.
    DatabaseFailures shared(session.database());
    Throttle::Attempt attempt =
        defences.throttle.admit(userName, credentials.clientAddress, &shared);
    warnIfUnshared(shared, server, defences);
    refuseIfLocked(attempt.verdict(), server, credentials, reply);
    const db::Row* user = defences.gate.run(
        [&] { return matchingUser(users, credentials.password, defences.verify); });
    if (!user) {
        attempt.failed();
        warnIfUnshared(shared, server, defences);
        server.log().write(logLine(logTexts::kFailed, credentials));
        reply.refuse(web::BoxKind::Information, texts::kNoSuchUser);
    }
    attempt.succeeded();

    // In this order, so that a NULL field leaves the ones before it set.
    session.fields.UserName = user->text("username");
    session.fields.UserCode = user->text("usercode");
    session.fields.GroupData = user->text("groupdata");

    stampLogin(session.database(), session.fields.UserCode, session.clientAddress());
    session.loggedIn = true;
    reply.renewSession = true;  // an id seen before the login is worth nothing after it
}

}  // namespace login
