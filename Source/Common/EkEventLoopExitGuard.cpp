#include "Common/EkEventLoopExitGuard.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
// -1: no guard lives; else the status the process ends with.
std::atomic<int> gGuardStatus { -1 };

void EndAtOnce()
{
    const int status = gGuardStatus.load();
    if (status < 0)
        return;
    std::fflush(nullptr);
    ::_exit(status);
}
} // namespace

TEventLoopExitGuard::TEventLoopExitGuard(int Status)
{
    // Registered at the first guard: objects made before it are destroyed after this
    // handler, that is never once it ends the process.
    static const bool registered = std::atexit(EndAtOnce) == 0;
    (void)registered;
    gGuardStatus = Status;
}

TEventLoopExitGuard::~TEventLoopExitGuard()
{
    gGuardStatus = -1;
}
