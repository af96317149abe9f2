/*
 * Keeps one process-wide set of start tolerances behind a mutex; a read returns a copy, so later
 * changes do not reach a context already built.
 */
#include "Generator/OvNcSettings.h"

#include "Common/EkInifilesExt.h"

#include <mutex>

namespace
{
std::mutex &NcStartToleranceMutex()
{
    static std::mutex mutex;
    return mutex;
}

TNcTolerances &NcStartToleranceValue()
{
    static TNcTolerances value;
    return value;
}
} // namespace

TNcTolerances NcStartTolerances()
{
    const std::lock_guard<std::mutex> lock(NcStartToleranceMutex());
    return NcStartToleranceValue();
}

void SetNcStartTolerances(const TNcTolerances &Value)
{
    const std::lock_guard<std::mutex> lock(NcStartToleranceMutex());
    NcStartToleranceValue() = Value;
}

void ReadNcStartTolerances(const TCustomIniFile &Ini)
{
    const TNcTolerances defaults;
    TNcTolerances value;
    value.Eps = IniStrToFloat(
        Ini.ReadString(QStringLiteral("NC-MODUL"), QStringLiteral("Eps"), QString()),
        static_cast<double>(defaults.Eps));
    value.PocketFactor = IniStrToFloat(
        Ini.ReadString(QStringLiteral("NC-MODUL"), QStringLiteral("PocketFactor"), QString()),
        static_cast<double>(defaults.PocketFactor));
    // Stored in one step after both values are read, so no thread can pick up the new Eps with the
    // old PocketFactor.
    SetNcStartTolerances(value);
}
