#pragma once
// The typing rules of a number edit of the configuration editor: what leads to a number
// of its field is let in, a character no such number has is refused as typed.

#include "MachineConfig/Editor/OvCfgFacetFields.h"

#include <QValidator>

class TCfgTypedNumberValidator : public QValidator
{
public:
    TCfgTypedNumberValidator(const TCfgFacetField &Field, QObject *Parent);
    // A field of that kind with no further rules (the speed and feed edits).
    TCfgTypedNumberValidator(TCfgFieldKind Kind, QObject *Parent);

    State validate(QString &Input, int &Pos) const override;

private:
    TCfgFacetField FField;
};
