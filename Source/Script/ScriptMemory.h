#pragma once
// The memory the strings and arrays of scripts hold. A script counts its statements, so
// a loop that never ends stops with an error; a loop that doubles a string stops far
// earlier, in a few dozen statements, with the station's memory gone. So every string
// and array a script value holds is counted while it lives (across all scripts of the
// program), and while a script runs, one that would take the count past the run's limit
// ends the run as the statement limit does: with an error naming the row, before the
// string or array is made.

#include <cstdint>

class TScriptMemory
{
public:
    // The bytes the strings and arrays of all script values hold now.
    static std::int64_t Held();
    // The limit of the run in this thread; 0 while none runs (or it has none).
    static std::int64_t Limit();
    // Refuses Bytes more (EScriptAbort, kind MemoryLimit) when they would pass the limit
    // of the run in this thread; else nothing. Asked before a large string is built.
    static void Check(std::int64_t Bytes);
    // Checks Bytes as Check does and counts them as held.
    static void Charge(std::int64_t Bytes);
    // Counts Bytes as no longer held.
    static void Release(std::int64_t Bytes) noexcept;
};

// The memory limit of one run in this thread (0: none), the one before back when it ends.
class TScriptMemoryLimit
{
public:
    explicit TScriptMemoryLimit(std::int64_t Bytes);
    ~TScriptMemoryLimit();
    TScriptMemoryLimit(const TScriptMemoryLimit &) = delete;
    TScriptMemoryLimit &operator=(const TScriptMemoryLimit &) = delete;

private:
    std::int64_t FBefore;
};
