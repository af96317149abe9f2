#include "MachineConfig/Editor/Gui/OvCfgTypedNumberValidator.h"

TCfgTypedNumberValidator::TCfgTypedNumberValidator(const TCfgFacetField &Field, QObject *Parent)
    : QValidator(Parent)
    , FField(Field)
{
}

TCfgTypedNumberValidator::TCfgTypedNumberValidator(TCfgFieldKind Kind, QObject *Parent)
    : QValidator(Parent)
{
    FField.Kind = Kind;
}

QValidator::State TCfgTypedNumberValidator::validate(QString &Input, int &Pos) const
{
    Q_UNUSED(Pos);
    switch (CfgTypedNumberState(FField, Input)) {
    case TCfgTypedState::Refused:
        return Invalid;
    case TCfgTypedState::Incomplete:
        return Intermediate;
    case TCfgTypedState::Complete:
        break;
    }
    return Acceptable;
}
