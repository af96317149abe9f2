#include "Common/Gui/EkRetranslator.h"

void TEkRetranslator::Add(TSetter Setter)
{
    Setter();
    FSetters.push_back(std::move(Setter));
}

void TEkRetranslator::Retranslate() const
{
    for (const TSetter &setter : FSetters)
        setter();
}
