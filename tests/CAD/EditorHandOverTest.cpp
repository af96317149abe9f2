// A later start hands its files to the running editor over the single-instance socket,
// as the program wires it. A file that cannot be opened (a text file named as a document,
// a document cut in half) is told in a box that waits for the user; meanwhile the later
// start hangs up. The running editor lives on, names the file, and a changed document
// is still there.

#include "CAD/DCadHandler.h"
#include "Common/OvFileRead.h"
#include "Common/OvQuotedText.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "EditorWindowTestKit.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "Platform/OvSingleInstance.h"
#include "ZelvDoc/OvZelvDocImpl.h"

#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

// Messages shown as a modal box shows them: a loop of its own until the user answers,
// here until the later start has hung up and that has been handled.
class TWaitingMessages : public TQuietEditorDialogs
{
public:
    std::atomic<bool> HungUp = false;
    void ShowMessage(const QString &Text) override
    {
        TQuietEditorDialogs::ShowMessage(Text);
        QEventLoop box;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &box, [&] {
            if (HungUp)
                QTimer::singleShot(100, &box, &QEventLoop::quit);
        });
        poll.start(10);
        QTimer::singleShot(5000, &box, &QEventLoop::quit);
        box.exec();
    }
};

class EditorHandOverTest : public EditorWindowEnvTest
{
};

} // namespace

TEST_F(EditorHandOverTest, AFileThatCannotBeOpenedLeavesTheRunningEditorAndItsDocuments)
{
    TWaitingMessages messages;
    MakeEditor(&FQuiet, &messages);
    ShowWindow(1000, 900);
    FModule->AktZelvDoc()->ItemPlatte()->SetSize(600, 400, 19);
    // A changed, unnamed document.
    auto line = std::make_unique<TItemLine>();
    line->P1().SetRef({ 100, 0, 0 });
    FModule->AktDoc()->AddItem(std::move(line), nullptr);
    FModule->AktZelvDoc()->Modified();
    ASSERT_TRUE(FModule->AktZelvDoc()->IsModified());

    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.ldf"));
    const QString halfCut = dir.filePath(QStringLiteral("halfcut.ldf"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Nur ein Text, kein Dokument.\n");
    }
    {
        QFile whole(QStringLiteral(OV_TESTDATA_DIR "/sample/documents/Seitenwand.ldf"));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QFile file(halfCut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.left(bytes.size() / 2));
    }

    // As the program wires them.
    QTemporaryDir runtime;
    TSingleInstance first(QStringLiteral("/opt/orvano/OvValmor"), runtime.path());
    ASSERT_TRUE(first.IsFirstInstance());
    TSingleInstance second(QStringLiteral("/opt/orvano/OvValmor"), runtime.path());
    QObject::connect(&first, &TSingleInstance::CommandLineReceived, FModule.get(), [this](const QString &Text) {
        FWindow->CopyData(cCommandLineTag, Text);
    });
    QObject::connect(&first, &TSingleInstance::CommandLinesDelivered, FModule.get(), [this] { FWindow->HandOversDone(); });

    TZelvDoc *changed = FModule->AktZelvDoc();
    for (const QString &file : { text, halfCut }) {
        SCOPED_TRACE(file.toStdString());
        messages.Messages.clear();
        messages.HungUp = false;
        bool sent = false;
        std::thread sender([&] {
            sent = second.SendCommandLine(BuildCommandLineText({ file }), 3000);
            messages.HungUp = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.Messages.isEmpty(); }, 10000));
        sender.join();
        EXPECT_TRUE(sent);
        QTest::qWait(200); // whatever the hang-up left behind runs now
        ASSERT_EQ(messages.Messages.size(), 1);
        EXPECT_TRUE(messages.Messages.first().contains(file)) << messages.Messages.first().toStdString();
        // The reason on a line of its own.
        EXPECT_GE(messages.Messages.first().count(u'\n'), 1) << messages.Messages.first().toStdString();
    }
    EXPECT_TRUE(FWindow->isVisible());
    bool kept = false;
    for (int i = 0; i < FModule->OpenDocs().Count(); ++i)
        kept = kept || FModule->OpenDocs().GetOpenDoc(i).get() == changed;
    EXPECT_TRUE(kept);
    EXPECT_TRUE(changed->IsModified());
    EXPECT_EQ(changed->ItemPlatte()->Count(), 1);
    CloseEditor();
}

// A name handed over comes from any program: one that is nearly as long as a path may be,
// with line breaks in it, is shown in a box of a few short lines, shortened in its middle
// with its breaks escaped, also where the reader's reason names it.
TEST_F(EditorHandOverTest, ALongNameWithLineBreaksIsShownShortAndOnOneLine)
{
    MakeEditor(&FQuiet, &FQuiet);
    ShowWindow(1000, 900);
    QTemporaryDir dir;
    QString folder = dir.path();
    while (folder.size() < 3800)
        folder += QStringLiteral("/Auftrag\n") + QString::number(folder.size());
    const QString missing = folder + QStringLiteral("/Regal\nlinks.ldf");
    ASSERT_FALSE(IsPathTooLong(missing));
    // A file that is there but no document, its own name broken over two lines.
    const QString text = dir.filePath(QStringLiteral("Notiz\nalt.ldf"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Nur ein Text, kein Dokument.\n");
    }
    for (const QString &name : { missing, text }) {
        SCOPED_TRACE(ShownName(name).toStdString());
        FQuiet.Messages.clear();
        FWindow->CopyData(cCommandLineTag, BuildCommandLineText({ name }));
        FWindow->HandOversDone();
        ASSERT_EQ(FQuiet.Messages.size(), 1);
        const QString message = FQuiet.Messages.first();
        // The headline and the reason, nothing of the name on lines of its own.
        EXPECT_EQ(message.count(u'\n'), 1) << message.toStdString();
        EXPECT_TRUE(message.contains(ShownName(name))) << message.toStdString();
        EXPECT_LT(message.size(), 2 * cMaxShownNameChars + 200) << message.toStdString();
    }
    EXPECT_TRUE(FQuiet.Messages.first().contains(QStringLiteral("Notiz\\nalt.ldf")));
    CloseEditor();
}

// A local program floods the socket with messages, each naming a file that cannot be
// opened, then a later start hands over a real document. The failures of the texts that
// arrived together are told in one message, through the program's box that does not
// block (never one box per text), each file named with its reason, and the real document
// opens at once. A hand-over none of whose files opens leaves the window where it was.
TEST_F(EditorHandOverTest, AFloodOfFailedHandOversIsToldOnceAndTheNextDocumentOpens)
{
    MakeEditor(&FQuiet, &FQuiet);
    QStringList told;
    FModule->OnHandOverMessage = [&told](const QString &Text) { told << Text; };
    QTemporaryDir dir;
    QTemporaryDir runtime;
    TSingleInstance first(QStringLiteral("/opt/orvano/OvValmor"), runtime.path());
    ASSERT_TRUE(first.IsFirstInstance());
    TSingleInstance second(QStringLiteral("/opt/orvano/OvValmor"), runtime.path());
    ShowWindow(1000, 900);
    FWindow->hide();
    QObject::connect(&first, &TSingleInstance::CommandLineReceived, FModule.get(), [this](const QString &Text) {
        FWindow->CopyData(cCommandLineTag, Text);
    });
    QObject::connect(&first, &TSingleInstance::CommandLinesDelivered, FModule.get(), [this] { FWindow->HandOversDone(); });

    // One write of 40 messages: a list of jobs, files that are not there, a text.
    const QString list = dir.filePath(QStringLiteral("Schrank.ovj"));
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Jobliste]\n");
    }
    QStringList names { list };
    for (int i = 1; i < 40; ++i)
        names << dir.filePath(QStringLiteral("fehlt-%1.ldf").arg(i));
    QByteArray flood;
    for (const QString &name : names) {
        const QString text = BuildCommandLineText({ name });
        QByteArray body(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        body.append(2, '\0');
        for (quint32 v : { cCommandLineTag, quint32(body.size()) })
            for (int i = 0; i < 4; ++i)
                flood.append(char((v >> (8 * i)) & 0xFF));
        flood += body;
    }
    QLocalSocket client;
    client.connectToServer(first.SocketPath());
    ASSERT_TRUE(client.waitForConnected(3000));
    client.write(flood);
    client.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 20000));
    QTest::qWait(200); // anything told later would come now
    ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_TRUE(FQuiet.Messages.isEmpty()) << FQuiet.Messages.join(u'\n').toStdString();
    const QString message = told.first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Datei "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("... und 20 weitere"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Schrank.ovj: kein Werkstück; Dateien der Art \"ovj\" öffnet der Editor nicht")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(names[1] + QStringLiteral(": Die Datei gibt es nicht"))) << message.toStdString();
    EXPECT_FALSE(FWindow->isVisible());
    EXPECT_EQ(FModule->OpenDocs().Count(), 1);

    // The next real document handed over opens, and the window comes forward with it.
    const QString document = dir.filePath(QStringLiteral("Seitenwand.ldf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/sample/documents/Seitenwand.ldf"), document));
    bool sent = false;
    std::thread sender([&] { sent = second.SendCommandLine(BuildCommandLineText({ document }), 5000); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return FModule->OpenDocs().IndexOf(document) >= 0; }, 10000));
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(FWindow->isVisible());
    EXPECT_EQ(told.size(), 1);
    CloseEditor();
}
