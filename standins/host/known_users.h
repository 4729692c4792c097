// Whose a client process is, looked up once while the process lives: asking Windows for a process's token is dear, and
// a client that makes a connection for each request would pay for it each time.
#pragma once

#include "standins/host/process_user.h"

namespace ostrivan::standins {

// ProcessUserSid (common/access_list.h), remembered for each process in the table of client processes
// (common/client_processes.h), which holds it open, so that its id is no other process's while it is.
UserOf KnownProcessUsers();

}  // namespace ostrivan::standins
