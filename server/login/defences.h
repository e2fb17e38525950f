#pragma once
// What stands between a password guesser and the user table: the throttle, the bound on
// verifications running at once and the verification itself. One set per server, shared by all
// its sessions.
#include <atomic>

#include "common/password.h"
#include "login/throttle.h"
#include "login/verification_gate.h"

namespace login {

struct Defences {
    Throttle throttle;
    VerificationGate gate;
    common::Argon2idVerify verify = common::argon2idVerify;
    std::atomic<bool> unsharedWarned = false;  // the log has said the counts are not shared
};

}  // namespace login
