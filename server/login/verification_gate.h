#pragma once
// A bound on password verifications running at once: each argon2id verification takes 64 MiB
// and a core for a moment.
#include "web/work_gate.h"

namespace login {

using VerificationGate = web::WorkGate;

}  // namespace login
