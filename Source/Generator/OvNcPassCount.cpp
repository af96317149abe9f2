#include "Generator/OvNcPassCount.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/OvCountLimits.h"
#include "MachineConfig/Types/OvMachineInfoTypes.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

qint64 NcStepCount(Extended Length, Extended Step)
{
    const Extended n = std::fabs(Length) / std::fabs(Step);
    if (Step == 0 || std::isnan(n))
        return 0;
    // Compared before the conversion: a quotient beyond the type's range has no value.
    if (n >= static_cast<Extended>(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(n);
}

QString NcPassCountRefusal(qint64 Count)
{
    return Count > cMaxRepeatCount ? RepeatCountTooLargeText(Count) : QString();
}

QString NcStepRefusal(const QString &StepName, Extended Length, Extended Step)
{
    const QString count = NcPassCountRefusal(NcStepCount(Length, Step));
    if (count.isEmpty())
        return count;
    // The step as typed: "0.0000001", not "1e-07".
    QString step = FormatFloatPattern(QStringLiteral("0.############"), std::fabs(Step), u'.');
    if (step == QLatin1String("0"))
        step = QString::number(static_cast<double>(std::fabs(Step)), 'g', 6);
    return QCoreApplication::translate("NcPassCount", "%1 %2 mm: %3").arg(StepName, step, count);
}

QString NcContourDepthRefusal(int DeltaCount, Extended Depth, Extended Step, Extended ToolInfeed)
{
    if (const QString why = NcPassCountRefusal(DeltaCount); !why.isEmpty())
        return why;
    Extended infeed = ToolInfeed;
    if (infeed == 0)
        infeed = Step;
    if (Step != 0 && infeed > Step)
        infeed = Step;
    return NcStepRefusal(QCoreApplication::translate("NcPassCount", "Zustellung"), Depth, infeed);
}

TNcContourDepthPasses NcContourDepthPasses(int DeltaCount, Extended DeltaStep, Extended Start, Extended Target,
    int Tool, const TMachineConfig &Config)
{
    TNcContourDepthPasses passes;
    passes.Step = DeltaCount >= 1 ? (Target - Start) / DeltaCount : DeltaStep;
    const Extended toolInfeed
        = Tool >= 0 && Tool <= Config.ToolCount() ? Config.Tool(Tool).Zustellung : Extended(0);
    passes.Refusal = NcContourDepthRefusal(DeltaCount, Target - Start, passes.Step, toolInfeed);
    return passes;
}
