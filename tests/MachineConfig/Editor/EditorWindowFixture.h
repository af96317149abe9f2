#pragma once
// The editor window offscreen on a copy of the sample machine in a fresh installation,
// with an injected close-query box.

#include "MachineConfig/Editor/Gui/FCfgEditAction.h"
#include "MachineConfig/Editor/Gui/FCfgEditor.h"
#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"
#include "MachineConfig/Editor/Gui/RToolPalette.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolFitting.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "MachineConfig/Types/OvToolPaletteStorage.h"

#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include "Common/Gui/RStoragePalette.h"
#include "Common/OvAccess.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QMenu>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>

// An installation in <tmp>/A/bin whose configuration folder <tmp>/A/Conf holds the
// sample machine, selected in the machine list.
class TEditorWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(Dir.path()).mkpath("A/bin"));
        ASSERT_TRUE(QDir(Dir.path()).mkpath("A/Conf"));
        for (const char *name : { "Sample.OvMDF", "Sample.OvTLS", "Sample.OvTCF" })
            ASSERT_TRUE(QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/sample/config/") + name, Conf(name)));
        QFile ini(Dir.filePath("A/bin/Prog.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Machines]\r\nList=Sample\r\nSelected=1\r\n[Sample]\r\nKennung=Sample.OvMDF\r\n"
                  "Tools=Sample.OvTLS\r\nConfig=Sample.OvTCF\r\n");
        ini.close();
        List = std::make_unique<TGlbCfgList>(Dir.filePath("A/bin/Prog"));
        Pathes = std::make_unique<TGlbCfgPathes>(List.get(), "Orvano");
        Machines = std::make_unique<TGlbCfgMachineList>(List.get(), Pathes.get());
        List->Reload();
        // The palette first: the fitting names its tools.
        Tools = std::make_unique<TGlobalToolPaletteStorage>(Machines.get());
        Global = std::make_unique<TGlobalMachine>(
            TGlobalMachine::TSettings { Machines.get(), {}, {}, {}, {} });
        ASSERT_NE(Global->Machine(), nullptr) << Global->LastError().toStdString();
        OpenWindow();
    }
    // A new window on the holder, palette and machine list, its close query answered by
    // Answer (and recorded in Asked).
    void OpenWindow()
    {
        Window = std::make_unique<TFormCfgEditor>(TFormCfgEditor::TContext { Global.get(), Machines.get(), Tools.get() });
        Window->AskSave = [this](const QString &Text) {
            Asked << Text;
            return Answer;
        };
    }
    void TearDown() override
    {
        Window.reset();
        Global.reset();
        Tools.reset();
        Machines.reset();
        Pathes.reset();
        List.reset();
        Access().SetAccessLevel(2);
    }

    QString Conf(const QString &Name) const { return Dir.filePath(QStringLiteral("A/Conf/") + Name); }

    // The window shown, and its tool palette, whose "Neues Werkzeug" opens the tool
    // dialog, shows it (which loads the new entry) and confirms it, or cancels it while
    // Confirm says so.
    TFrToolPalette *NewToolPalette(const bool *Confirm = nullptr)
    {
        Window->show();
        QApplication::processEvents();
        auto *palette = qobject_cast<TFrToolPalette *>(Window->ToolPalette());
        if (palette)
            palette->EditNewAction = [Confirm](QAction *Action, int X, int Y) {
                TFormCfgEditAction dialog;
                dialog.Run = [Confirm](QDialog *D) {
                    D->show();
                    QCoreApplication::processEvents();
                    D->hide();
                    return int(!Confirm || *Confirm ? QDialog::Accepted : QDialog::Rejected);
                };
                return dialog.EditData(Action, X, Y);
            };
        return palette;
    }

    // The first place of the machine that holds a tool.
    ICfgToolHost *FittedPlace() const
    {
        ICfgToolHost *found = nullptr;
        ForEachInTree(dynamic_cast<IInterface *>(Global->Machine()), [&found](IInterface *Obj) {
            auto *host = Supports<ICfgToolHost>(Obj);
            if (!found && host && host->GetAbstractTool())
                found = host;
        });
        return found;
    }

    QStringList Fitting() const
    {
        QStringList lines;
        WriteToolFitting(lines, dynamic_cast<IInterface *>(Global->Machine()));
        return lines;
    }

    // Clicks the node of Obj with the mouse; false when it is not in the tree.
    bool ClickNode(IInterface *Obj)
    {
        QTreeWidget *tree = Window->MachineTree()->TreeView();
        // A window never shown has a tree a hundred pixels wide, too narrow for a deep node's
        // caption: a click would land on its check box. A user sees the window.
        if (!tree->isVisible()) {
            tree->window()->show();
            QCoreApplication::processEvents();
        }
        tree->expandAll();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            tree->setCurrentItem(nullptr);
            tree->scrollToItem(*it);
            // On the caption, past the check box: a click on the box switches the unit instead
            // of selecting it.
            const QRect row = tree->visualItemRect(*it);
            const int past = tree->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 12;
            int x = row.center().x();
            if ((*it)->flags() & Qt::ItemIsUserCheckable)
                x = std::min(std::max(x, row.left() + past), tree->viewport()->width() - 2);
            const QPoint at(x, row.center().y());
            const bool modified = Window->IsModified();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(Window->IsModified(), modified) << "selecting " << (*it)->text(0).toStdString();
            if (SameObject(Window->MachineTree()->FocusedIntf(), Obj))
                return true;
        }
        return false;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TGlbCfgList> List;
    std::unique_ptr<TGlbCfgPathes> Pathes;
    std::unique_ptr<TGlbCfgMachineList> Machines;
    std::unique_ptr<TGlobalToolPaletteStorage> Tools;
    std::unique_ptr<TGlobalMachine> Global;
    std::unique_ptr<TFormCfgEditor> Window;
    QStringList Asked;
    QMessageBox::StandardButton Answer = QMessageBox::Cancel;
};
