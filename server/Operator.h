#pragma once
// The operator's commands of tilestack-server: list the pending withdrawals, settle (paid out) or
// reject one, and on a loopback server credit a simulated coin deposit. Each runs in one write
// transaction on the store, prints what it did and answers the exit code.

#include <ostream>

#include "server/Economy.h"
#include "server/ServerOptions.h"

namespace ts::server {

// 0 done, 1 refused (no such withdrawal, already ended, unknown address), 2 when it could not run.
int RunOperatorCommand(const ServerOptions& options, const Economy& economy, std::ostream& out,
                       std::ostream& err);

}  // namespace ts::server
