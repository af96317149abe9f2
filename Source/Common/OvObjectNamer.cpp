#include "Common/OvObjectNamer.h"

TObjectNamer::TObjectNamer()
    : FReceiver(std::make_unique<QObject>())
{
}

TObjectNamer::~TObjectNamer() = default;

QString TObjectNamer::Name(QObject &Object, const QString &Prefix)
{
    TPrefixNumbers &numbers = FNumbers[Prefix];
    int number = 0;
    if (numbers.Freed.empty()) {
        number = ++numbers.Highest;
    } else {
        number = *numbers.Freed.begin();
        numbers.Freed.erase(numbers.Freed.begin());
    }
    const QString name = Prefix + QString::number(number);
    Object.setObjectName(name);
    QObject::connect(&Object, &QObject::destroyed, FReceiver.get(),
        [this, Prefix, number] { FNumbers[Prefix].Freed.insert(number); });
    return name;
}
