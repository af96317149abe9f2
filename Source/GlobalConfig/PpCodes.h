#pragma once
// The post-processor codes as the machine page sees them: the display name of each code
// and the set of codes for which a post-processor is registered. The machine register of
// NC generation adds a code here when a post-processor registers its class, so that the
// configuration pages, which lie below NC generation, can list the registered ones.

#include <QString>
#include <utility>
#include <vector>

// The display name of a post-processor code 1..37; empty for any other code.
QString PpCodeName(int Code);

// Marks a post-processor as registered under Code; codes outside 0..39 are ignored.
void IncludeRegisteredPpCode(int Code);
bool IsRegisteredPpCode(int Code);

// The registered codes 1..39 with their display names, sorted by name (the entries of
// the machine page's post-processor list).
std::vector<std::pair<int, QString>> RegisteredPpCodes();
