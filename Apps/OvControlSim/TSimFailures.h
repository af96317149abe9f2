#pragma once
// Failures a test asks for: the next call of a service whose text begins with a prefix
// fails once, refused ("refuse") or busy ("busy").

#include <QString>

#include <vector>

class TSimFailures
{
public:
    // Answers false for an unknown mode.
    bool Add(const QString &service, const QString &prefix, const QString &mode);
    // Raises EDdeRefused when a failure is armed for this call (and disarms it).
    void Check(const QString &service, const QString &text);

private:
    struct TFailure {
        QString Service;
        QString Prefix;
        QString Mode;
    };
    std::vector<TFailure> FFailures;
};
