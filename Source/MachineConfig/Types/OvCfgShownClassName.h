#pragma once
// The configuration classes' friendly names stay German where they are kept or compared
// (captions in the machine file, factory lists); a user sees them in the chosen language.

#include <QCoreApplication>
#include <QString>

inline QString ShownCfgClassName(const QString &FriendlyName)
{
    return QCoreApplication::translate("TCfgClassNames", FriendlyName.toUtf8().constData());
}
