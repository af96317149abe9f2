/*
 * Builds two toolbars and fills them from the CAD handler's action lists, giving the buttons their
 * own names, texts and icons. A click goes through the editor's command runner to the handler, and
 * the construction buttons are then set from the handler's Checked flags, so the handler holds the
 * real state. The constructor creates the empty bars, SetHandler fills them once, and SyncChecks
 * has to be called whenever a construction starts or ends by another way than these buttons.
 */
#include "Editor/OvEditorCadToolbars.h"

#include "CAD/DCadHandler.h"
#include "Common/Gui/EkGuardedCommand.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/OvEditorCadIcons.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace
{

// The buttons' names beside the handler's action names.
struct TCadToolbarButtonName {
    const char *Action;
    const char *Button;
};

// The right-hand names are also the keys of the icon table behind EditorCadIcon. A name changed
// here but not there leaves its button without a picture.
constexpr TCadToolbarButtonName CadToolbarButtonNames[] = {
    { "ActLine2P", "ConLine2P" },
    { "ActArc3P", "ConArc3P" },
    { "ActArcMPP", "ConArcMPP" },
    { "ActArcTPP", "ConArcTPP" },
    { "ActLineTT", "ConLineTT" },
    { "ActGroove", "ConGroove" },
    { "ActVerticalDrilling", "ConVB" },
    { "ActContourStart", "ConStart" },
    { "ActTrim1", "ConTrim1" },
    { "ActTrim2", "ConTrim2" },
    { "ActFillet", "ConFillet" },
    { "ActParallel", "ConParallel" },
    { "ActModDirect", "ModDirect" },
    { "ActModEndPoint", "ModEnd" },
    { "ActModCenter", "ModCenter" },
    { "ActModIntersect", "ModIntersect" },
    { "ActModMidPoint", "ModMid" },
    { "ActModTangent", "ModTangent" },
    { "ActModPerpend", "ModLot" },
    { "ActModAktPoint", "ModAkt" },
    { "ActModNewPoint", "ModNew" },
    { "ActModAbsolute", "ModAbs" },
    { "ActModRelative", "ModRel" },
    { "ActModPolar", "ModPol" },
};

// A name missing from the table comes back unchanged, so Button also finds a button by its own
// name, such as "ConTrim1".
QString CadToolbarButtonName(const QString &ActionName)
{
    for (const TCadToolbarButtonName &n : CadToolbarButtonNames)
        if (ActionName == QLatin1String(n.Action))
            return QString::fromLatin1(n.Button);
    return ActionName;
}

// The first of the auxiliary constructions (trim, fillet, parallel) follows a separator.
constexpr int CadToolbarFirstAuxiliaryTag = 21;
// The snap buttons are at least this large, so that a mouse finds them at once.
constexpr int CadToolbarSnapButtonSize = 33;

} // namespace

TEditorCadToolbars::TEditorCadToolbars(QWidget *Parent)
    : QObject(Parent)
{
    FConstructors = new QToolBar(tr("Konstruktion"), Parent);
    FConstructors->setObjectName(QStringLiteral("tlbConstructors"));
    FConstructors->setToolButtonStyle(Qt::ToolButtonIconOnly);
    FConstructors->setIconSize(QSize(24, 24));
    FModifier = new QToolBar(tr("Fangfunktionen"), Parent);
    FModifier->setObjectName(QStringLiteral("tlbModifier"));
    FModifier->setOrientation(Qt::Vertical);
    FModifier->setToolButtonStyle(Qt::ToolButtonIconOnly);
    FModifier->setIconSize(QSize(24, 24));
    FFileName = new QLabel(QStringLiteral("FileName"), FConstructors);
    FFileName->setObjectName(QStringLiteral("lblAktFileName"));
    FFileName->setContentsMargins(6, 0, 6, 0);
    // The separator is kept because AddButton inserts construction buttons before it, which leaves
    // the file name at the end.
    FFileNameSeparator = FConstructors->addSeparator();
    // A widget in a QToolBar is shown and hidden through the action that addWidget returns, not
    // through the widget itself.
    FFileNameAction = FConstructors->addWidget(FFileName);
    SetFileNameVisible(false);
}

QAction *TEditorCadToolbars::AddButton(QToolBar *Bar, TCadAction &Action, const QString &ButtonName)
{
    // Owned by this object, so that a language switch finds the buttons' texts in the
    // toolbars' context; the handler's action keeps its German caption for scripts.
    auto *button = new QAction(tr(Action.Caption.toUtf8().constData()), this);
    button->setObjectName(ButtonName);
    const QString hint = tr(Action.Hint.toUtf8().constData());
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setCheckable(Action.AutoCheck);
    button->setIcon(EditorCadIcon(ButtonName));
    // Construction buttons go before the file name at the bar's end.
    Bar->insertAction(Bar == FConstructors ? FFileNameSeparator : nullptr, button);
    if (QWidget *w = Bar->widgetForAction(button))
        w->setObjectName(ButtonName);
    return button;
}

// The buttons keep pointers to the handler's action entries, so the handler must outlive their use
// and its lists must not move their elements afterwards.
void TEditorCadToolbars::SetHandler(TdmCadHandler *Handler)
{
    if (FHandler || !Handler)
        return;
    FHandler = Handler;
    bool auxiliary = false;
    for (TCadAction &a : Handler->ConstructActions()) {
        // Placed once, before the first action with a tag of 21 or more. This relies on the
        // handler listing the auxiliary constructions last.
        if (!auxiliary && a.Tag >= CadToolbarFirstAuxiliaryTag) {
            FConstructors->insertSeparator(FFileNameSeparator);
            auxiliary = true;
        }
        QAction *button = AddButton(FConstructors, a, CadToolbarButtonName(a.Name));
        TCadAction *target = &a;
        connect(button, &QAction::triggered, this, [this, button, target] {
            TdmOrvanoEditor::RunCommand(CommandCaption(button), [this, target] { FHandler->ExecuteConstruct(*target); });
            // Qt has already toggled a checkable action when triggered is emitted. Reading the
            // flags back corrects that, and also releases the button of a construction that this
            // one replaced.
            SyncChecks();
        });
        FConstructButtons.push_back(button);
        FConstructTargets.push_back(target);
    }
    for (TCadAction &a : Handler->ModifyActions()) {
        QAction *button = AddButton(FModifier, a, CadToolbarButtonName(a.Name));
        if (QWidget *w = FModifier->widgetForAction(button))
            w->setMinimumSize(CadToolbarSnapButtonSize, CadToolbarSnapButtonSize);
        const TCadAction *target = &a;
        connect(button, &QAction::triggered, this, [this, button, target] {
            TdmOrvanoEditor::RunCommand(CommandCaption(button), [this, target] { FHandler->ExecuteMod(*target); });
        });
        FModifierButtons.push_back(button);
    }
    SyncChecks();
}

void TEditorCadToolbars::SyncChecks()
{
    // FConstructButtons and FConstructTargets are filled together, so the same index means the
    // same construction.
    for (size_t i = 0; i < FConstructButtons.size(); ++i)
        FConstructButtons[i]->setChecked(FConstructTargets[i]->Checked);
    // A snap mode means something only to a running construction.
    const bool running = FHandler && FHandler->Construct();
    for (QAction *button : FModifierButtons)
        button->setEnabled(running);
}

QAction *TEditorCadToolbars::Button(const QString &ActionName) const
{
    // Compares object names, which AddButton set from the same mapping. Before SetHandler both
    // lists are empty and the result is null.
    const QString name = CadToolbarButtonName(ActionName);
    for (const auto *list : { &FConstructButtons, &FModifierButtons })
        for (QAction *button : *list)
            if (button->objectName() == name)
                return button;
    return nullptr;
}

void TEditorCadToolbars::SetFileNameVisible(bool Value)
{
    if (FFileNameSeparator)
        FFileNameSeparator->setVisible(Value);
    if (FFileNameAction)
        FFileNameAction->setVisible(Value);
}
