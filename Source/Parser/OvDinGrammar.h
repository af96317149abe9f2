#pragma once
// The DIN 66025 NC language ("DIN66025", start symbol <Program>, rules 0 to 94),
// generated at build time. Its scanner: Parser/OvDinScanner.h.

#include "Parser/EkParserBase.h"

extern const TGrammar Din66025Grammar;
