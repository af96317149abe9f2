#include "Generator/OvNcErrors.h"

#include <QCoreApplication>

ENcRangeError::ENcRangeError()
    : Exception(QCoreApplication::translate("ENcRangeError", "Wert außerhalb des zulässigen Bereichs"))
{
}

QString ToolErrorText(int Code)
{
    const char *text = nullptr;
    switch (Code) {
    case teType: text = QT_TRANSLATE_NOOP("TNcToolError", "Typ"); break;
    case teDirection: text = QT_TRANSLATE_NOOP("TNcToolError", "Richtung"); break;
    case teTurn: text = QT_TRANSLATE_NOOP("TNcToolError", "Drehsinn"); break;
    case teDiameter: text = QT_TRANSLATE_NOOP("TNcToolError", "Durchmesser"); break;
    case teXMinus: text = QT_TRANSLATE_NOOP("TNcToolError", "X-Achse Minus"); break;
    case teYMinus: text = QT_TRANSLATE_NOOP("TNcToolError", "Y-Achse Minus"); break;
    case teZMinus: text = QT_TRANSLATE_NOOP("TNcToolError", "Z-Achse Minus"); break;
    case teXPlus: text = QT_TRANSLATE_NOOP("TNcToolError", "X-Achse Plus"); break;
    case teYPlus: text = QT_TRANSLATE_NOOP("TNcToolError", "Y-Achse Plus"); break;
    case teZPlus: text = QT_TRANSLATE_NOOP("TNcToolError", "Z-Achse Plus"); break;
    case teUsableLength: text = QT_TRANSLATE_NOOP("TNcToolError", "Nutzlänge"); break;
    case teNoWorkPiece: text = QT_TRANSLATE_NOOP("TNcToolError", "kein Werkstück"); break;
    case teNoTools: text = QT_TRANSLATE_NOOP("TNcToolError", "keine Werkzeuge"); break;
    default: return QString();
    }
    return QCoreApplication::translate("TNcToolError", text);
}
