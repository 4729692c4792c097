// Whose a client process is, looked up once while the process lives: asking Windows for a process's token is dear, and
// a client that makes a connection for each request would pay for it each time.
#pragma once

#include "common/client_processes.h"
#include "standins/host/process_user.h"

namespace ostrivan::standins {

// ProcessUser (common/access_list.h), remembered for each process in that table of client processes, which holds
// it open, so that its id is no other process's while it is. The table outlives what this gives.
UserOf KnownProcessUsers(ClientProcesses& processes);

}  // namespace ostrivan::standins
