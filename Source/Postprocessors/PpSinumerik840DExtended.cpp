#include "Postprocessors/PpSinumerik840DExtended.h"

void TExtended840D::ReadGlobalOptions()
{
    TBase840D::ReadGlobalOptions();
    // The machine builder's drill numbering, whatever the options file says.
    FOffsetTFace = { 101, 160, 160, 150, 150, 0 };
}

void TExtended840D::WriteProgramInit()
{
    if (FCycles.InitProgram.isEmpty())
        return;
    WriteBlock(FCycles.InitProgram);
    if (!FCycles.Laser.isEmpty())
        AddCupLine(FCycles.InitProgram);
}

void TExtended840D::WriteProgramEnd()
{
    if (FCycles.EndProgram.isEmpty())
        return;
    const QString text = FCycles.EndProgram + QLatin1Char('(') + (UseFinalX() ? NC_Real(FParkPosition.x) : QString())
        + QLatin1Char(',') + (UseFinalY() ? NC_Real(FParkPosition.y) : QString()) + QLatin1Char(',')
        + (UseFinalZ() ? NC_Real(FParkPosition.z) : QString()) + QLatin1Char(')');
    WriteBlock(text);
    if (!FCycles.Laser.isEmpty())
        AddCupLine(text);
}

void TExtended840D::WriteCupPosition(Extended X, Extended Y, Extended)
{
    if (!FCycles.Laser.isEmpty())
        AddCupLine(FCycles.Laser + QLatin1Char('(') + NC_Real(X) + QLatin1Char(',') + NC_Real(Y) + QLatin1Char(')'));
}

void TExtended840D::WriteSetFace()
{
    if (!FCycles.SetFace.isEmpty())
        WriteBlock(FCycles.SetFace + QLatin1Char('(') + QString::number(FValidFace) + QLatin1Char(')'));
}

bool TExtended840D::HeadChangeFollows() const
{
    const auto isPair = [](int T) { return T == 90 || T == 91; };
    if (isPair(FAktTNr) && isPair(FNextTNr))
        return false;
    return TBase840D::HeadChangeFollows();
}
