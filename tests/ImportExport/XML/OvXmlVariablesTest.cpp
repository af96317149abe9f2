// The variables of an XML workpiece: read as one change (each added alone notified all
// before it, ten thousand took 18 s), and a circle among them named on reading, however
// long (evaluation alone only says the variables are nested too deep).

#include "Common/OvZelvDocVariables.h"
#include "ImportExport/XML/OvXmlSupport.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A workpiece whose variable Vi reads Next(i) ("" for a number).
QByteArray WorkpieceWithVariables(int Count, const std::function<QString(int)> &Next)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ldffile xmlns=\"ldf\"><workpiece><variables>\n";
    for (int i = 0; i < Count; ++i) {
        const QString next = Next(i);
        text += QStringLiteral("<variable><name>V%1</name><expression>%2</expression></variable>\n")
                    .arg(i)
                    .arg(next.isEmpty() ? QString::number(i) : next + QStringLiteral("+1"))
                    .toUtf8();
    }
    return text + "</variables></workpiece></ldffile>\n";
}

QStringList &Warnings()
{
    static QStringList warnings;
    return warnings;
}

class TWarningCapture
{
public:
    TWarningCapture()
    {
        Warnings().clear();
        FPrevious = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &Msg) { Warnings() << Msg; });
    }
    ~TWarningCapture() { qInstallMessageHandler(FPrevious); }

private:
    QtMessageHandler FPrevious;
};

} // namespace

TEST(XmlVariables, ManyVariablesAreReadAndACircleIsNamedOnReading)
{
    RegisterOvItemTypes();
    QTemporaryDir dir;
    constexpr int cMany = 100000;
    const struct {
        const char *Case;
        int Count;
        std::function<QString(int)> Next;
        const char *Named; // in the warning; null: none
    } cases[] = {
        { "many independent variables", cMany, [](int) { return QString(); }, nullptr },
        { "a long chain", 10000, [](int i) { return i + 1 < 10000 ? QStringLiteral("V%1").arg(i + 1) : QString(); }, nullptr },
        { "a long circle", 10000, [](int i) { return QStringLiteral("V%1").arg((i + 1) % 10000); },
          "Variablen lesen sich im Kreis: V0 -> V1 -> V2 -> ... (9995 weitere) -> V9998 -> V9999 -> V0" },
        { "a short circle after a chain", 5, [](int i) { return i < 4 ? QStringLiteral("V%1").arg(i + 1) : QStringLiteral("v3"); },
          "Variablen lesen sich im Kreis: V3 -> V4 -> V3" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        QString name = dir.filePath(QStringLiteral("vars.OvLdx"));
        {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(WorkpieceWithVariables(c.Count, c.Next));
        }
        const TWarningCapture capture;
        TXmlImportFilter importer;
        const std::unique_ptr<TItemBase> item = importer.Import(name);
        auto *board = dynamic_cast<TItemPlatte *>(item.get());
        ASSERT_TRUE(board);
        EXPECT_EQ(board->ParamVariables().Count(), c.Count);
        if (!c.Named) {
            EXPECT_TRUE(Warnings().isEmpty()) << Warnings().join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(Warnings().size(), 1);
        EXPECT_EQ(Warnings()[0], name + QStringLiteral(": ") + QString::fromUtf8(c.Named));
    }
}

// A variable reading its own name reads the one of an outer list, as evaluation does:
// no circle.
TEST(XmlVariables, AVariableReadingItsOwnNameIsNoCircle)
{
    TVariableList list;
    list.Add(QStringLiteral("A"), QStringLiteral("A+1"), QString());
    list.Add(QStringLiteral("B"), QStringLiteral("A*2"), QString());
    EXPECT_TRUE(list.FindCycle().isEmpty());
    list.Add(QStringLiteral("C"), QStringLiteral("SQRT(D)"), QString());
    list.Add(QStringLiteral("D"), QStringLiteral("c"), QString());
    EXPECT_EQ(list.FindCycle(), (QStringList { QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("C") }));
}
