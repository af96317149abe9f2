#pragma once
// What every unit of the system shares: the 80-bit float type, the exception base
// and the contract assertion.

#include <QByteArray>
#include <QString>

#include <cfloat>
#include <exception>

// The coordinate type of the system. Stored files carry 10-byte x87 extended values,
// so the type must be exactly that format: refuse to build anywhere else.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && sizeof(long double) == 16,
              "long double must be the x87 80-bit extended type (x86-64)");

// Base of every exception the system raises. The message is the system's own text,
// shown to the user as it stands.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);
    ~Exception() override;

    const QString &Message() const noexcept { return FMessage; }
    void SetMessage(const QString &message);
    const char *what() const noexcept override { return FWhat.constData(); }

private:
    QString FMessage;
    QByteArray FWhat;
};

// A broken contract: the caller violated a precondition. The message names the
// unit (source file) and line: "Assertion fehlgeschlagen (Unit.cpp, Zeile 12)".
class EAssertionFailed : public Exception
{
public:
    EAssertionFailed(const QString &unit, int line);

    const QString &Unit() const noexcept { return FUnit; }
    int Line() const noexcept { return FLine; }

private:
    QString FUnit;
    int FLine;
};

// Raises EAssertionFailed for the given source file (its base name is used) and line.
[[noreturn]] void EkAssertionFailed(const char *file, int line);

// Contract check that stays active in release builds: stored files and callers in
// the field must not drive the system into undefined behaviour.
#define EK_ASSERT(condition)                                                              \
    do {                                                                                  \
        if (!(condition))                                                                 \
            ::EkAssertionFailed(__FILE__, __LINE__);                                      \
    } while (false)

// Raises EAssertionFailed with a fixed text: "<Text> (<unit>, Zeile <line>)".
[[noreturn]] void EkAssertionFailedMsg(const QString &text, const char *file, int line);

#define EK_ASSERT_MSG(condition, text)                                                    \
    do {                                                                                  \
        if (!(condition))                                                                 \
            ::EkAssertionFailedMsg((text), __FILE__, __LINE__);                           \
    } while (false)
