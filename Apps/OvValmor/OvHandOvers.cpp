#include "OvHandOvers.h"

#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "Platform/OvSingleInstance.h"

#include <QPointer>

void ConnectHandOvers(TSingleInstance &Instance, QObject &Context, std::function<TOrvanoEditor *()> Editor)
{
    QObject::connect(&Instance, &TSingleInstance::CommandLineReceived, &Context, [Editor](const QString &Text) {
        if (TOrvanoEditor *editor = Editor())
            editor->CopyData(cCommandLineTag, Text);
    });
    QObject::connect(&Instance, &TSingleInstance::CommandLinesDelivered, &Context, [Editor] {
        if (TOrvanoEditor *editor = Editor())
            editor->HandOversDone();
    });
}

void TellHandOverFailures(TdmOrvanoEditor &Editor, TdmJoblistModule &Joblist)
{
    Editor.OnHandOverMessage = [joblist = QPointer<TdmJoblistModule>(&Joblist)](const QString &Text) {
        if (joblist)
            Q_EMIT joblist->Message(Text);
    };
}
