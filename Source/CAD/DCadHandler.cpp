/*
 * Turns clicks on construction and snap commands, mouse points and keys into calls on one running
 * construction, and reports its state to the graphic and the registered clients. ExecuteConstruct
 * has the manager make a construction from an action's tag, and SetConstructor replaces or ends
 * the running one. Points, snap keys and steps back then go to that object with dragging disabled
 * around the call. The manager is created on first use and reports mode and hint through
 * callbacks. The current point and the orthogonal setting are kept here, so they outlive a single
 * construction.
 */
#include "CAD/DCadHandler.h"

#include "CAD/OvCadConstructors.h"
#include "CAD/OvCadSelections.h"
#include "Geometry/EkRealWorldTypes.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <algorithm>
#include <cstring>

namespace
{

TdmCadHandler *DCadHandlerInstance = nullptr;

// Caption and Hint stay German here: scripts find an action by its caption. The editor's
// construction and snap toolbars show them translated (their texts are marked for the
// language file in the toolbars' context).
TCadAction DCadHandlerAction(const char *Name, const char *Category, const char *Caption,
    const char *Hint, int Tag, bool AutoCheck)
{
    TCadAction a;
    a.Name = QString::fromLatin1(Name);
    a.Category = QString::fromLatin1(Category);
    a.Caption = QString::fromUtf8(Caption);
    a.Hint = QString::fromUtf8(Hint);
    a.Tag = Tag;
    a.AutoCheck = AutoCheck;
    return a;
}

} // namespace

TdmCadHandler::TdmCadHandler()
{
    // Checked before the pointer is set. A constructor that throws runs no destructor, so the
    // first handler stays registered when a second one is attempted.
    if (DCadHandlerInstance)
        throw Exception(QStringLiteral("Error creating %1 - only one instance allowed")
                            .arg(QStringLiteral("TdmCadHandler")));
    setObjectName(QStringLiteral("dmCadHandler"));
    DCadHandlerInstance = this;
    const char *basic = "Basic Elements";
    const char *aux = "Auxiliary Elements";
    // Each tag is the id handed to the manager's MakeConstructor and corresponds to a case in
    // MakeCadConstructor. AutoCheck makes ExecuteConstruct toggle the tick itself on each click.
    FConstructActions = {
        DCadHandlerAction("ActLine2P", basic, QT_TRANSLATE_NOOP("TEditorCadToolbars", "Linie 2P"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Linie über 2 Punkte"), 1, true),
        DCadHandlerAction("ActArc3P", basic, QT_TRANSLATE_NOOP("TEditorCadToolbars", "Bogen 3P"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Bogen über 3 Punkte"), 2, true),
        DCadHandlerAction("ActArcMPP", basic, QT_TRANSLATE_NOOP("TEditorCadToolbars", "Bogen Mitte-Start-Winkel"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Bogen über Mittelpunkt - Startpunkt - Öffnungswinkel"), 3, true),
        DCadHandlerAction("ActArcTPP", basic, QT_TRANSLATE_NOOP("TEditorCadToolbars", "tang. Bogen - Punkt"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "tangentialer Bogen zu Punkt"), 4, true),
        DCadHandlerAction("ActLineTT", basic, QT_TRANSLATE_NOOP("TEditorCadToolbars", "tang. Linie"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "tangentiale Linie an zwei Bögen/Kreise"), 5, true),
        DCadHandlerAction("ActGroove", basic, QT_TRANSLATE_NOOP("TEditorCadToolbars", "Nut 2P"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Nut über zwei Punkte"), 6, true),
        DCadHandlerAction("ActVerticalDrilling", basic, QT_TRANSLATE_NOOP("TEditorCadToolbars", "vert. Bohrung"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Vertikale Bohrung"), 7, true),
        DCadHandlerAction("ActContourStart", basic, QT_TRANSLATE_NOOP("TEditorCadToolbars", "Startpunkt"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Konturstartpunkt an Ende eines Elements"), 8, true),
        DCadHandlerAction("ActTrim1", aux, QT_TRANSLATE_NOOP("TEditorCadToolbars", "Trimm 1"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Trimmen 1 Element"), 21, true),
        DCadHandlerAction("ActTrim2", aux, QT_TRANSLATE_NOOP("TEditorCadToolbars", "Trimm 2"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Trimmen 2 Elemente"), 22, true),
        DCadHandlerAction("ActFillet", aux, QT_TRANSLATE_NOOP("TEditorCadToolbars", "Ausrunden"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Ausrunden"), 23, true),
        DCadHandlerAction("ActParallel", aux, QT_TRANSLATE_NOOP("TEditorCadToolbars", "Parallele"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Paralleles Element"), 24, true),
    };
    // Tags here are snap modes: the one-based positions of letters in CadSnapKeys, which HandleKey
    // computes the same way. The list order is separate from the tags, so Tangentenpunkt comes
    // sixth but has mode 9.
    FModifyActions = {
        DCadHandlerAction("ActModDirect", "", QT_TRANSLATE_NOOP("TEditorCadToolbars", "Direkt"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "direkter Mausclick (D)"), 1, false),
        DCadHandlerAction("ActModEndPoint", "", QT_TRANSLATE_NOOP("TEditorCadToolbars", "Endpunkt"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Endpunkt eines Elements (E)"), 2, false),
        DCadHandlerAction("ActModCenter", "", QT_TRANSLATE_NOOP("TEditorCadToolbars", "Zentrum"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Zentrum eines Elements (C)"), 3, false),
        DCadHandlerAction("ActModIntersect", "", QT_TRANSLATE_NOOP("TEditorCadToolbars", "Schnittpunkt"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Schnittpunkt zweier Elemente (X)"), 4, false),
        DCadHandlerAction("ActModMidPoint", "", QT_TRANSLATE_NOOP("TEditorCadToolbars", "Mitte 2P"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Mitte zwischen 2 Punkten (M)"), 5, false),
        DCadHandlerAction("ActModTangent", "", QT_TRANSLATE_NOOP("TEditorCadToolbars", "Tangentenpunkt"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Tangentenpunkt an Bogen/Kreis (T)"), 9, false),
        DCadHandlerAction("ActModPerpend", "", QT_TRANSLATE_NOOP("TEditorCadToolbars", "Lotpunkt"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Lotpunkt auf Element (L)"), 10, false),
        DCadHandlerAction("ActModAktPoint", "", QT_TRANSLATE_NOOP("TEditorCadToolbars", "Aktuell"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "Aktueller Punkt (Y)"), 6, false),
        DCadHandlerAction("ActModNewPoint", "", QT_TRANSLATE_NOOP("TEditorCadToolbars", "Neuer Punkt"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "neuen Aktuellen Punkt bestimmen (N)"), 12, false),
        DCadHandlerAction("ActModAbsolute", "", QT_TRANSLATE_NOOP("TEditorCadToolbars", "Absolut"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "absolute Koordinaten (A)"), 8, false),
        DCadHandlerAction("ActModRelative", "", QT_TRANSLATE_NOOP("TEditorCadToolbars", "Relativ"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "relative Koordinaten zum Aktuellen Punkt (R)"), 7, false),
        DCadHandlerAction("ActModPolar", "", QT_TRANSLATE_NOOP("TEditorCadToolbars", "Polar"),
            QT_TRANSLATE_NOOP("TEditorCadToolbars", "relative Polarkoordinaten zum aktuellen Punkt (P)"), 11, false),
    };
}

TdmCadHandler::~TdmCadHandler()
{
    // The construction goes before the manager because its destructor still calls the manager to
    // reset mode and hint. Left to the member order, the manager would be destroyed first, as it
    // is declared after the construction.
    FConstruct.reset();
    FCadManager.reset();
    if (DCadHandlerInstance == this)
        DCadHandlerInstance = nullptr;
}

TdmCadHandler *TdmCadHandler::Instance()
{
    return DCadHandlerInstance;
}

TCadManager &TdmCadHandler::CadManager()
{
    // Created on first use and brought up to date with the document and graphic set so far. The
    // callbacks capture this, so the manager must not outlive the handler.
    if (!FCadManager) {
        FCadManager = std::make_unique<TCadManager>();
        FCadManager->OnModeChange = [this](int Mode) { ModeChanged(Mode); };
        FCadManager->OnHintChange = [this](const QString &Hint) { HintChanged(Hint); };
        FCadManager->SetZelvDoc(FZelvDoc);
        if (FGraphic) {
            FCadManager->SetRealWorld(FGraphic->ConstructWorld());
            FCadManager->SetCadHelper(FGraphic->CadHelper());
        }
    }
    return *FCadManager;
}

TCadAction *TdmCadHandler::FindAction(const QString &Caption)
{
    // Construction actions are searched first and would win if both lists held the same caption.
    // The result points into the vector, so it is valid only until that list is resized.
    for (auto *list : { &FConstructActions, &FModifyActions })
        for (TCadAction &a : *list)
            if (a.Caption == Caption)
                return &a;
    return nullptr;
}

template <class F> void TdmCadHandler::Bracketed(F &&Fn)
{
    // The graphic is read once, so DisableDrag and EnableDrag reach the same object even if Fn
    // leads to SetEditorConstructGraphic. Dragging is enabled again on an exception too; otherwise
    // the graphic would stay locked.
    IEditorConstructGraphic *g = FGraphic;
    if (g)
        g->DisableDrag();
    try {
        Fn();
    } catch (...) {
        if (g)
            g->EnableDrag();
        throw;
    }
    if (g)
        g->EnableDrag();
}

void TdmCadHandler::ExecuteConstruct(TCadAction &Action)
{
    if (Action.AutoCheck)
        Action.Checked = !Action.Checked;
    if (!Action.Checked) {
        SetConstructor(nullptr);
        return;
    }
    // The construction commands form one group: ticking one releases the others.
    for (TCadAction &a : FConstructActions)
        if (&a != &Action)
            a.Checked = false;
    // The new construction is made while the old one is still running. A null result unticks the
    // action and still ends the old construction.
    std::unique_ptr<TConstructor> c = CadManager().MakeConstructor(&Action, Action.Tag);
    if (!c)
        Action.Checked = false;
    SetConstructor(std::move(c));
}

bool TdmCadHandler::ExecuteMod(const TCadAction &Action)
{
    return SnapKey(Action.Tag);
}

void TdmCadHandler::SetConstructor(std::unique_ptr<TConstructor> C)
{
    // The loop runs over a copy because a client may add or remove itself while its edit is
    // cancelled.
    for (IInterface *client : std::vector<IInterface *>(FClients))
        if (auto *h = dynamic_cast<IEditorItemHandler *>(client))
            h->CancelEditItem();
    if (!C && !FConstruct)
        return;
    Bracketed([&] {
        if (FConstruct) {
            // The panel stays up when the next construction uses the same type, as with line and
            // arc, which both use Element.
            if (!C || C->GetFormType() != FConstruct->GetFormType())
                FConstruct->ShowPanel(false);
            // Disabling takes the evaluator from a panel that both constructions may share. The
            // new one is therefore enabled only after the old one is gone, which connects the
            // panel again.
            FConstruct->SetEnabled(false);
            FAktPoint = FConstruct->Akt();
            FConstruct.reset();
        }
        FConstruct = std::move(C);
        if (FConstruct) {
            FConstruct->SetEnabled(true);
            FConstruct->SetAkt(FAktPoint);
            FConstruct->SetOrthogonal(FOrthogonal);
            FConstruct->ShowPanel(true);
        }
    });
    // The old construction's destructor told the manager mode 0 and an empty hint, so the values
    // of the new one are published after the exchange. Clients are told last and find graphic and
    // handler already updated.
    ModeChanged(FConstruct ? FConstruct->GetMode() : 0);
    HintChanged(FConstruct ? FConstruct->Hint() : QString());
    if (FGraphic)
        FGraphic->SetConstructState(FConstruct != nullptr);
    for (IInterface *client : std::vector<IInterface *>(FClients))
        if (auto *n = dynamic_cast<IConstructNotifier *>(client))
            n->ConstructChanged();
}

void TdmCadHandler::ModeChanged(int Mode)
{
    // Only the last two digits select the cursor: 102 gives 2. Modes without a cursor of their
    // own, such as 6 or 12, fall back to 0.
    const int m = Mode % 100;
    int cursor = 0;
    if (m == 2 || m == 3 || m == 4 || m == 5 || m == 9 || m == 10 || m == 1)
        cursor = m;
    FCursor = cursor;
    if (FGraphic)
        FGraphic->SetConstructCursor(cursor);
}

void TdmCadHandler::HintChanged(const QString &Hint)
{
    if (Hint == FCadHint)
        return;
    FCadHint = Hint;
    for (IInterface *client : std::vector<IInterface *>(FClients))
        if (auto *n = dynamic_cast<IConstructHintNotifier *>(client))
            n->ConstructHintChanged(FCadHint);
}

void TdmCadHandler::SetEditorConstructGraphic(IEditorConstructGraphic *Value)
{
    if (Value == FGraphic)
        return;
    if (FGraphic)
        FGraphic->SetEditorConstruct(nullptr);
    FGraphic = Value;
    if (FGraphic)
        FGraphic->SetEditorConstruct(this);
    CadManager().SetRealWorld(FGraphic ? FGraphic->ConstructWorld() : nullptr);
    CadManager().SetCadHelper(FGraphic ? FGraphic->CadHelper() : nullptr);
}

void TdmCadHandler::SetZelvDoc(IEditableZelvDoc *Value)
{
    // Stored before CadManager is called, because a manager created by that call reads FZelvDoc.
    FZelvDoc = Value;
    CadManager().SetZelvDoc(Value);
}

bool TdmCadHandler::HandleKey(int Key)
{
    if (Key == 27) {
        if (!FConstruct)
            return false;
        StepBack();
        return true;
    }
    int k = Key;
    if (k >= 'a' && k <= 'z')
        k -= 'a' - 'A';
    // The range check keeps 0 out, for which strchr would return the terminating null of
    // CadSnapKeys. Lower case was raised first: 'd' (100) becomes 'D' (68). The position is
    // zero-based and modes start at 1, hence the added 1 below.
    const char *pos = k > 0 && k < 128 ? std::strchr(CadSnapKeys, k) : nullptr;
    if (!pos)
        return false;
    return SnapKey(int(pos - CadSnapKeys) + 1);
}

bool TdmCadHandler::SnapKey(int I)
{
    if (!FConstruct || I <= 0)
        return false;
    Bracketed([&] { FConstruct->Key(I); });
    return true;
}

void TdmCadHandler::AddClient(IInterface *Value)
{
    // A client is held once and not owned. It receives the current hint at once, since HintChanged
    // stays silent until the text changes.
    if (!Value || std::find(FClients.begin(), FClients.end(), Value) != FClients.end())
        return;
    FClients.push_back(Value);
    if (auto *n = dynamic_cast<IConstructHintNotifier *>(Value))
        n->ConstructHintChanged(FCadHint);
}

void TdmCadHandler::RemoveClient(IInterface *Value)
{
    // Must be called before a client is destroyed, because the list holds plain pointers. An
    // unregistered pointer changes nothing.
    FClients.erase(std::remove(FClients.begin(), FClients.end(), Value), FClients.end());
}

void TdmCadHandler::Draw(const TVektor &P)
{
    if (FConstruct)
        FConstruct->Draw(P);
}

void TdmCadHandler::Click(const TVektor &P)
{
    if (!FConstruct)
        return;
    Bracketed([&] { FConstruct->Click(P); });
}

void TdmCadHandler::Reset()
{
    SetConstructor(nullptr);
}

void TdmCadHandler::EndConstruct()
{
    SetConstructor(nullptr);
}

void TdmCadHandler::StepBack()
{
    if (!FConstruct)
        return;
    // At the first step there is nothing to go back to, so the construction ends. Later, mode 1
    // (Direkt) is restored and the step drops by one: a three-point arc waiting for its end
    // returns from 2 to 1 and takes its second point again.
    if (FConstruct->CMode() == 0) {
        SetConstructor(nullptr);
        return;
    }
    Bracketed([&] {
        FConstruct->Key(1);
        FConstruct->SetCMode(FConstruct->CMode() - 1);
    });
}

void TdmCadHandler::SetOrthogonal(bool Value)
{
    if (Value == FOrthogonal)
        return;
    // Kept even with no construction running; SetConstructor passes it to the next one.
    FOrthogonal = Value;
    if (FConstruct)
        FConstruct->SetOrthogonal(Value);
}

TVektor TdmCadHandler::MakeFangPunkt(const TVektor &P)
{
    TVektor p = P;
    if (FConstruct)
        FConstruct->MakeFangPunkt(p);
    return p;
}
