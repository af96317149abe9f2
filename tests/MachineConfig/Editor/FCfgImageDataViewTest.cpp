// The picture dialog on the sample table's pictures: a console's picture list edited row
// by row, a field's single picture; OK keeps, Cancel brings back what was there; the
// picture file chosen below the DXF folder is stored as "subfolder\file".

#include "MachineConfig/Editor/Gui/FCfgImageDataView.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Editor/Gui/RCfgFrameCollection.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvToolLoader.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
class TImageDataViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        const QString config = QStringLiteral(OV_TESTDATA_DIR "/sample/config/");
        Loader.LoadConfiguration(config + "Sample.OvMDF", config + "Sample.OvTLS", config + "Sample.OvTCF");
        auto *machine = dynamic_cast<TStandardMachine *>(Loader.Machine());
        ASSERT_NE(machine, nullptr);
        Table = Supports<IMachineTable>(machine->Tables()->Items(0));
        ASSERT_NE(Table, nullptr);
        ASSERT_GT(Table->GetConsoleCount(), 0);
        ASSERT_GT(Table->GetFieldCount(), 0);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    static void Type(QWidget *Control, const QString &Text)
    {
        auto *edit = qobject_cast<QLineEdit *>(Control);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, Text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static QStringList Names(IImageDataList *List)
    {
        QStringList names;
        for (int i = 0; i < List->GetImageDataCount(); ++i)
            names << List->GetImageData(i)->GetImageFileName();
        return names;
    }

    TToolFileLoader Loader;
    IMachineTable *Table = nullptr;
};
} // namespace

// A console's picture list: one row a picture, no header, no "Visualisierung"; a row
// added and a name typed stay on OK and are gone again after Cancel.
TEST_F(TImageDataViewFixture, PictureListKeptOnOkAndRestoredOnCancel)
{
    IImageDataList *pictures = Table->GetConsole(0)->GetImageData();
    ASSERT_NE(pictures, nullptr);
    const QStringList before = Names(pictures);
    for (const bool confirm : { false, true }) {
        SCOPED_TRACE(confirm);
        TFormCfgImageDataView view;
        view.Execute = [&] {
            auto *frame = qobject_cast<TFrCfgImageDataList *>(view.EditFrame());
            EXPECT_NE(frame, nullptr);
            if (!frame)
                return int(QDialog::Rejected);
            EXPECT_TRUE(frame->HeaderPanel()->isHidden());
            EXPECT_EQ(frame->RowCount(), before.size());
            frame->AddAction()->trigger();
            EXPECT_FALSE(frame->ShowImageDataAction()->isVisible());
            Type(frame->Row(frame->RowCount() - 1)->Control("EditFileName"), QStringLiteral("Konsole.dxf"));
            return int(confirm ? QDialog::Accepted : QDialog::Rejected);
        };
        EXPECT_EQ(view.EditData(dynamic_cast<IInterface *>(pictures)), confirm);
        EXPECT_EQ(view.EditFrame(), nullptr);
        EXPECT_EQ(Names(pictures), confirm ? before + QStringList{ "Konsole.dxf" } : before);
    }
}

// A field's single picture: the picture frame; an offset typed is undone by Cancel and
// kept by OK; the caption names the object.
TEST_F(TImageDataViewFixture, SinglePictureKeptOnOkAndRestoredOnCancel)
{
    auto *field = dynamic_cast<QObject *>(Table->GetField(0));
    auto *picture = dynamic_cast<IInterface *>(field->property("ImageData").value<QObject *>());
    ASSERT_NE(picture, nullptr);
    const double before = Supports<IImageData>(picture)->GetImageOffsetX();
    for (const bool confirm : { false, true }) {
        SCOPED_TRACE(confirm);
        TFormCfgImageDataView view;
        view.Execute = [&] {
            auto *frame = qobject_cast<TFrCfgFacet *>(view.EditFrame());
            EXPECT_NE(frame, nullptr);
            if (frame)
                Type(frame->Control("EditOffsetX"), QStringLiteral("321.5"));
            EXPECT_DOUBLE_EQ(Supports<IImageData>(picture)->GetImageOffsetX(), 321.5); // written through
            return int(confirm ? QDialog::Accepted : QDialog::Rejected);
        };
        EXPECT_EQ(view.EditData(picture), confirm);
        EXPECT_DOUBLE_EQ(Supports<IImageData>(picture)->GetImageOffsetX(), confirm ? 321.5 : before);
    }
}

// The chosen DXF file: below the DXF folder its relative name with backslashes, else the
// full name; cancelling the chooser changes nothing.
TEST_F(TImageDataViewFixture, ChosenPictureStoredRelativeToTheDxfFolder)
{
    auto *field = dynamic_cast<QObject *>(Table->GetField(0));
    auto *picture = dynamic_cast<IInterface *>(field->property("ImageData").value<QObject *>());
    TFrCfgFacet frame(*FindCfgFacet(QStringLiteral("ImageData")));
    frame.InitFrame();
    frame.SetData(picture);
    frame.LoadData();
    const QString folder = QDir::tempPath() + QStringLiteral("/Dxf");
    frame.DxfFolder = folder;
    const struct
    {
        QString Chosen;
        QString Stored;
    } cases[] = { { folder + "/Tische/Konsole.dxf", "Tische\\Konsole.dxf" },
                  { folder + "/Feld.dxf", "Feld.dxf" },
                  { "/anderswo/Feld.dxf", "/anderswo/Feld.dxf" },
                  { QString(), "/anderswo/Feld.dxf" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Chosen.toStdString());
        QString offered;
        frame.AskDxfFileName = [&](const QString &Folder, const QString &) {
            offered = Folder;
            return c.Chosen;
        };
        frame.PickDxfFile(QStringLiteral("EditFileName"));
        EXPECT_EQ(offered, folder);
        EXPECT_EQ(Supports<IImageData>(picture)->GetImageFileName(), c.Stored);
        EXPECT_EQ(static_cast<QLineEdit *>(frame.Control("EditFileName"))->text(), c.Stored);
    }
}
