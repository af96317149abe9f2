#pragma once
// The grammars of the system's languages, generated at build time.

#include "Parser/EkParserBase.h"

// The expression language ("Expressions", start symbol <Expression>).
extern const TGrammar ExpressionsGrammar;
// The macro function language ("Functions", start symbol <Functions>).
extern const TGrammar FunctionsGrammar;
