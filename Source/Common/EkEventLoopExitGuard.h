#pragma once
// A program's windows, documents and machine live on main's stack while its event loop
// runs. When something calls exit() from inside the loop (Qt's X11 platform does when the
// connection to the display breaks), static destruction would tear down registries under
// those live objects and crash at the end. While a guard lives, exit() ends the process at
// once with the status given to the guard, after flushing the standard streams: files the
// program writes are complete or untouched anyway (they are written beside and renamed).

class TEventLoopExitGuard
{
public:
    explicit TEventLoopExitGuard(int Status = 1);
    ~TEventLoopExitGuard();
    TEventLoopExitGuard(const TEventLoopExitGuard &) = delete;
    TEventLoopExitGuard &operator=(const TEventLoopExitGuard &) = delete;
};
