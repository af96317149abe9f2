#pragma once

#include <QString>

#include <ostream>

// Readable failure messages: GoogleTest prints QString values as text. One definition
// for the test program, since its sources may be compiled together in one batch.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}
