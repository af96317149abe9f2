/*
 * Gives the invalid-cast exception its one fixed message text.
 */
#include "Common/EkExceptions.h"

EInvalidCast::EInvalidCast()
    : Exception(QStringLiteral("Invalid class typecast"))
{
}
