#include "Editor/OvEditorLoaderSlots.h"

#include "CAD/DCadHandler.h"
#include "Common/EkCommon.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FEditorVariables.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/FrEditor3DGraphic.h"
#include "Editor/OvEditorPaletteHandler.h"
#include "Editor/OvEditorSidePanes.h"
#include "Editor/OvItemEditorTypes.h"
#include "Editor/REditorItems.h"
#include "Editor/REditorPalette.h"
#include "Editor/REditorPanel.h"
#include "Editor/REditorStructure.h"
#include "Editor/RItmSubFrames.h"
#include "Editor/RNcCodeViewer.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"
#include "Simulation/DSimulator.h"
#include "ZelvDoc/Gui/DZelvDocFileDialogs.h"

TEditorDocFileDialogs::TEditorDocFileDialogs(TdmZelvDocFileDialogs &Dialogs, QObject *Parent)
    : QObject(Parent)
    , FDialogs(Dialogs)
{
}

bool TEditorDocFileDialogs::LoadZelvDoc(const QString &Start, QString &FileName)
{
    FileName = Start;
    return FDialogs.LoadZelvDoc(FileName);
}

bool TEditorDocFileDialogs::SaveZelvDoc(const QString &Current, QString &FileName)
{
    FileName = Current;
    return FDialogs.SaveZelvDoc(FileName);
}

bool TEditorDocFileDialogs::InsertZelvDoc(QStringList &FileNames)
{
    return FDialogs.InsertZelvDoc(FileNames);
}

namespace
{

// A module of the editor in its step: the instance variable follows it, and its
// creation and destruction are traced like the stand-ins'.
template <class T, class Make>
TLoaderSlot EditorLoaderSlot(const QString &ClassName, T **Ref, Make MakeIt)
{
    return TLoaderSlot { ClassName,
        [ClassName, Ref, MakeIt]() -> std::unique_ptr<QObject> {
            std::unique_ptr<T> module = MakeIt();
            *Ref = module.get();
            QObject::connect(module.get(), &QObject::destroyed, [ClassName, Ref] {
                *Ref = nullptr;
                LoaderTrace(QStringLiteral("destroy ") + ClassName);
            });
            LoaderTrace(QStringLiteral("create ") + ClassName);
            return module;
        },
        nullptr };
}

TEditorGraphicClass &EditorGraphicClassSlot()
{
    static TEditorGraphicClass slot;
    return slot;
}

} // namespace

void RegisterEditorGraphicClass(TEditorGraphicClass GraphicClass)
{
    EK_ASSERT(GraphicClass);
    TEditorGraphicClass &slot = EditorGraphicClassSlot();
    EK_ASSERT(!slot);
    slot = std::move(GraphicClass);
}

bool EditorGraphicClassRegistered()
{
    return static_cast<bool>(EditorGraphicClassSlot());
}

TFrEditor3DGraphic *CreateEditorGraphic(QWidget *Parent)
{
    if (!EditorGraphicClassRegistered())
        RegisterEditorGraphicClass([](QWidget *P) { return new TFrEditor3DGraphic(P); });
    return EditorGraphicClassSlot()(Parent);
}

void ClearEditorGraphicClass()
{
    EditorGraphicClassSlot() = nullptr;
}

void RegisterEditorPanes()
{
    // A duplicate item frame registration stops the start here, not when the first
    // item is edited.
    ItemFormRegistry();
    // The tools documents may choose from: the machine's tool register.
    static TToolSelector toolSelector;
    SetItemFrameToolSelector(&toolSelector);
    TEditorPaneFactories &f = EditorPaneFactories();
    f.NcCode = [](QWidget *Window) { return new TFrNcCodeViewer(Window); };
    f.Structure = [](QWidget *Window) { return new TFrEditorStructure(Window); };
    f.Items = [](QWidget *Window) { return new TFrEditorItems(Window); };
    f.PanelData = [](QWidget *Window) { return new TFrEditorPanel(Window); };
    f.Variables = [](QWidget *Window) { return new TEditorVariablesForm(Window); };
    f.Palette = [](QWidget *Window) -> QWidget * {
        auto *palette = new TFrEditorPalette(Window);
        if (dmOrvanoEditor) // the buttons run on the editor module
            palette->SetActionTarget(new TEditorPaletteHandler(*dmOrvanoEditor, palette));
        return palette;
    };
}

void RegisterEditorModules()
{
    RegisterEditorPanes();
    SetLoaderSlot(TLoaderStep::ZelvDocFileDialogs,
        EditorLoaderSlot(QStringLiteral("TdmZelvDocFileDialogs"), &dmZelvDocFileDialogs, [] {
            TdmGlobalStore *store = TdmGlobalStore::Instance();
            auto dialogs = std::make_unique<TdmZelvDocFileDialogs>(
                nullptr, store ? store->AppRegIniFile() : nullptr);
            // External groups ask for their file through the insert dialog.
            dialogs->RegisterGroupFileRequest();
            return dialogs;
        }));
    SetLoaderSlot(TLoaderStep::OrvanoEditor,
        EditorLoaderSlot(QStringLiteral("TdmOrvanoEditor"), &dmOrvanoEditor, [] {
            auto module = std::make_unique<TdmOrvanoEditor>();
            // The simulator's step comes first and is freed after the editor's: the
            // module refers to it without owning it.
            if (dmSimulator)
                module->SetSimulator(std::shared_ptr<ISimulator>(
                    std::shared_ptr<ISimulator>(), static_cast<ISimulator *>(dmSimulator)));
            if (dmZelvDocFileDialogs)
                module->SetFileDialogs(
                    new TEditorDocFileDialogs(*dmZelvDocFileDialogs, module.get()));
            return module;
        }));
    SetLoaderSlot(TLoaderStep::CadHandler,
        EditorLoaderSlot(QStringLiteral("TdmCadHandler"), &dmCadHandler,
            [] { return std::make_unique<TdmCadHandler>(); }));
    SetLoaderSlot(TLoaderStep::DefaultEditorForm,
        EditorLoaderSlot(QStringLiteral("TOrvanoEditor"), &OrvanoEditor, [] {
            EK_ASSERT(dmOrvanoEditor && dmCadHandler);
            auto form = std::make_unique<TOrvanoEditor>(*dmOrvanoEditor, *dmCadHandler);
            if (TdmGlobalStore *store = TdmGlobalStore::Instance())
                store->SetEditorForm(form.get());
            return form;
        }));
}
