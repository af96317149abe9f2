#include "Common/OvCaseKey.h"

QString CaseInsensitiveKey(const QString &Text)
{
    QString key;
    key.reserve(Text.size());
    const qsizetype size = Text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = Text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && Text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(Text[i].unicode(), Text[i + 1].unicode());
            ++i;
        }
        c = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(c)) {
            key.append(QChar(QChar::highSurrogate(c)));
            key.append(QChar(QChar::lowSurrogate(c)));
        } else {
            key.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return key;
}
