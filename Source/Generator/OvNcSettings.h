#pragma once
// The tolerances of NC generation and the context of one generation.
//
// The start-up values come from section "NC-MODUL" of the application INI file. Every
// generation takes a copy into its own context, so a strategy that changes the
// tolerance for a while (pocket clearing) does not disturb a generation running on
// another generator's worker; the context's stop flag is read and written across
// threads.

#include "Common/EkCommon.h"

#include <atomic>

class TCustomIniFile;

struct TNcTolerances {
    // Tolerance of comparisons in NC generation (drilling steps, drill diameters).
    Extended Eps = 0.001;
    // Factor of the pocket strategies.
    Extended PocketFactor = 1.0;
};

// The values a new generation starts with.
TNcTolerances NcStartTolerances();
// Reads "Eps" and "PocketFactor" of section "NC-MODUL"; missing keys keep the
// initial values 0.001 and 1.0.
void ReadNcStartTolerances(const TCustomIniFile &Ini);
void SetNcStartTolerances(const TNcTolerances &Value);

class TNcContext
{
public:
    TNcContext()
        : FTolerances(NcStartTolerances())
    {
    }
    TNcContext(const TNcContext &) = delete;
    TNcContext &operator=(const TNcContext &) = delete;

    Extended NcEps() const { return FTolerances.Eps; }
    void SetNcEps(Extended Value) { FTolerances.Eps = Value; }
    Extended NcPocketFactor() const { return FTolerances.PocketFactor; }
    void SetNcPocketFactor(Extended Value) { FTolerances.PocketFactor = Value; }

    // A stop asked from any thread.
    void Terminate() { FTerminated.store(true, std::memory_order_relaxed); }
    bool Terminated() const { return FTerminated.load(std::memory_order_relaxed); }

private:
    TNcTolerances FTolerances;
    std::atomic<bool> FTerminated { false };
};
