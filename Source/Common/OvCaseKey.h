#pragma once
// A key for hashing names that compare without regard to case: two texts have the same
// key exactly when QString::compare with Qt::CaseInsensitive finds them equal, since
// both fold each character (code point) the same simple way.

#include <QString>

QString CaseInsensitiveKey(const QString &Text);
