#include "GlobalConfig/PpCodes.h"

#include <algorithm>
#include <bitset>

namespace
{

constexpr int MaxPpCode = 39;
constexpr int NamedPpCodes = 37;

// The set of registered codes, filled at start-up by the post-processors.
std::bitset<MaxPpCode + 1> &Registered()
{
    static std::bitset<MaxPpCode + 1> codes;
    return codes;
}

} // namespace

QString PpCodeName(int Code)
{
    if (Code < 1 || Code > NamedPpCodes)
        return {};
    // Code 16 is the machine builder's own post-processor; the others name their code.
    if (Code == 16)
        return QStringLiteral("Sinumerik 810/840D (Valmor)");
    return QStringLiteral("Postprozessor %1").arg(Code);
}

void IncludeRegisteredPpCode(int Code)
{
    if (Code >= 0 && Code <= MaxPpCode)
        Registered().set(size_t(Code));
}

bool IsRegisteredPpCode(int Code)
{
    return Code >= 0 && Code <= MaxPpCode && Registered().test(size_t(Code));
}

std::vector<std::pair<int, QString>> RegisteredPpCodes()
{
    std::vector<std::pair<int, QString>> result;
    for (int code = 1; code <= MaxPpCode; ++code)
        if (IsRegisteredPpCode(code))
            result.emplace_back(code, PpCodeName(code));
    std::stable_sort(result.begin(), result.end(),
        [](const auto &a, const auto &b) { return a.second.localeAwareCompare(b.second) < 0; });
    return result;
}
