// The simulated control's address grammar on arbitrary bytes: it must answer or refuse,
// never crash, and a parsed address must render a key.
#include "TSimAddress.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto address = ParseSimAddressBytes(bytes))
        (void)address->Key();
    return 0;
}
