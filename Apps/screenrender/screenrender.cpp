// screenrender OUTDIR: writes alarmlist.png, alarmprotocol.png and softkeys.png, the
// operator screens filled with sample alarms and table states.

#include "MachineSpecific/Gui/FrAlarmList.h"
#include "MachineSpecific/Gui/FrAlarmProtocol.h"
#include "MachineSpecific/Gui/FrSoftkeys.h"
#include "MachineSpecific/OvObjectDataSet.h"
#include "MachineSpecific/OvSinumerikTypes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QToolButton>
#include <cstdio>

namespace
{

int ScreenRenderUsage(FILE *To, int Code)
{
    std::fprintf(To,
        "Usage: screenrender OUTDIR\n"
        "Writes OUTDIR/alarmlist.png, OUTDIR/alarmprotocol.png and OUTDIR/softkeys.png: the\n"
        "alarm list, the alarm protocol and the 12-key bar with the tables' LEDs, filled\n"
        "with sample alarms and table states.\n");
    return Code;
}

QString SampleAlarm(int Number, const QString &Text, const QString &Time, const QString &State = QString())
{
    return QStringLiteral("%1#0#%2#%3###%4#2#PLC##%1").arg(Number).arg(Text, Time, State);
}

bool SaveWidget(QWidget &Widget, const QDir &Out, const QString &Name)
{
    Widget.show();
    QApplication::processEvents();
    const QString file = Out.filePath(Name);
    if (!Widget.grab().save(file)) {
        std::fprintf(stderr, "screenrender: %s: cannot write the picture\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0)
            return ScreenRenderUsage(stdout, 0);
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
        return ScreenRenderUsage(stderr, 2);
    const QDir out(args.first());
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "screenrender: %s: cannot create the folder\n", qPrintable(out.path()));
        return 1;
    }

    TAlarmData alarms;
    TObjectDataSet dataSet(AlarmFields());
    TObjectDataWrapper wrapper;
    wrapper.SetDataSet(&dataSet);
    wrapper.SetObjectData(&alarms);
    const QString a = SampleAlarm(700010, QStringLiteral("Vakuum Tisch A fehlt"), QStringLiteral("14.12.26 08:12:40"));
    const QString b = SampleAlarm(700031, QStringLiteral("Schutztür offen"), QStringLiteral("14.12.26 08:15:02"));
    const QString c = SampleAlarm(10208, QStringLiteral("Programm fortsetzen mit NC-Start"), QStringLiteral("14.12.26 08:16:55"));
    alarms.SetAlarmList(QStringLiteral("3#") + a + QLatin1Char('#') + b + QLatin1Char('#') + c);
    alarms.SetAlarmProtocol(QStringList { SampleAlarm(700010, QStringLiteral("Vakuum Tisch A fehlt"), QStringLiteral("14.12.26 08:12:40"), QStringLiteral("NEW")),
        QStringLiteral("+"),
        SampleAlarm(700031, QStringLiteral("Schutztür offen"), QStringLiteral("14.12.26 07:58:13"), QStringLiteral("NEW")),
        SampleAlarm(700031, QStringLiteral("Schutztür offen"), QStringLiteral("14.12.26 07:59:20"), QStringLiteral("NULL")),
        QStringLiteral("-") }.join(QLatin1Char('\n')));

    bool ok = true;
    TAlarmListForm list;
    list.Frame()->SetDataSet(&dataSet);
    ok = SaveWidget(list, out, QStringLiteral("alarmlist.png")) && ok;

    TFrAlarmProtocol protocol;
    protocol.resize(767, 300);
    protocol.SetDataSet(&dataSet);
    protocol.SetConnected(true);
    ok = SaveWidget(protocol, out, QStringLiteral("alarmprotocol.png")) && ok;

    TTableControl tables;
    tables.SetTableCount(4);
    const int modes[4] = { 2, 1, 4, 0 }; // running, ready, aborted, finished
    for (int t = 1; t <= 4; ++t)
        tables.SetRunningMode(t, modes[t - 1]);
    TFrSoftkeysLed bar;
    bar.resize(1024, 55);
    bar.SetTableControl(&tables);
    const char *captions[12] = { "Tisch A", "Tisch B", "Tisch C", "Tisch D", "Laser", "Sauger", "", "",
        "Jobliste", "Editor", "Maschine", "Hand" };
    std::vector<std::unique_ptr<QAction>> actions;
    for (int i = 1; i <= 12; ++i) {
        if (!*captions[i - 1])
            continue;
        actions.push_back(std::make_unique<QAction>(QString::fromUtf8(captions[i - 1])));
        bar.SetSoftkeyAction(i, actions.back().get());
    }
    bar.SetConnected(true);
    ok = SaveWidget(bar, out, QStringLiteral("softkeys.png")) && ok;
    return ok ? 0 : 1;
}
