/*
 * Holds the values a construction reads from its panel and decides, from the panel type alone,
 * which labels exist and which field each label sets. SetField accepts only labels that
 * FieldLabels lists for the type, then routes the text: Z and the diameter field take expressions,
 * the rest take integers.
 */
#include "CAD/OvCadActualValues.h"

TCadActualValues::TCadActualValues(TCadActualType AType)
    : FType(AType)
    , FAktZ(std::make_unique<TExpDouble>())
    , FAktD(std::make_unique<TExpDouble>())
{
    // Starting value for the second expression, whichever of diameter, width, radius or distance
    // the type makes of it.
    FAktD->SetValue(10);
}

TCadActualValues::~TCadActualValues() = default;

QString TCadActualValues::DiameterLabel() const
{
    switch (FType) {
    case TCadActualType::Distance:
        return QStringLiteral("Abstand:");
    case TCadActualType::Radius:
        return QStringLiteral("Radius:");
    case TCadActualType::Groove:
        return QStringLiteral("Breite:");
    default:
        return QStringLiteral("Durchm.:");
    }
}

QString TCadActualValues::ZLabel() const
{
    return FType == TCadActualType::Drill ? QStringLiteral("Tiefe:") : QStringLiteral("Z:");
}

QStringList TCadActualValues::FieldLabels() const
{
    const QString z = ZLabel();
    const QString d = DiameterLabel();
    const QString f = QStringLiteral("Vorschub:");
    const QString t = QStringLiteral("Typ:");
    const QString k = QStringLiteral("Korrektur");
    switch (FType) {
    case TCadActualType::None:
        return {};
    case TCadActualType::Distance:
        return { d };
    case TCadActualType::Drill:
        return { z, f, t, d, QStringLiteral("Zyklus:") };
    case TCadActualType::Element:
        return { z, f };
    default:
        return { z, f, t, d, k };
    }
}

bool TCadActualValues::SetField(const QString &Label, const QString &Text)
{
    if (!FieldLabels().contains(Label))
        return false;
    const QString text = Text.trimmed();
    if (Label == ZLabel()) {
        FAktZ->SetEditExpression(text);
        return true;
    }
    if (Label == DiameterLabel()) {
        FAktD->SetEditExpression(text);
        return true;
    }
    if (Label == QLatin1String("Korrektur")) {
        // Text or number: "links" and "1" both store 1, while "5" or an unknown word is refused
        // and leaves the old value.
        static const QStringList choices { QStringLiteral("keine"), QStringLiteral("links"),
            QStringLiteral("rechts") };
        int k = choices.indexOf(text);
        bool ok = k >= 0;
        if (!ok)
            k = text.toInt(&ok);
        if (!ok || k < 0 || k > 2)
            return false;
        FAktK = k;
        return true;
    }
    // Only integer fields get this far. The last branch is the cycle, the one label left after the
    // check against FieldLabels.
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        return false;
    if (Label == QLatin1String("Vorschub:"))
        FAktF = v;
    else if (Label == QLatin1String("Typ:"))
        FAktT = v;
    else
        FAktC = v;
    return true;
}

void TCadActualValues::SetEvaluate(const TEvaluateEvent &E)
{
    // An empty event detaches both expressions from the document.
    FAktZ->SetOnEvaluate(E);
    FAktD->SetOnEvaluate(E);
}
