/*
 * Turns drawings whose layer names carry the machining data into workpiece items, for two naming
 * dialects. An interpreter matches a layer by its prefix and reads values such as depth and tool
 * from the rest of the name; the loader builds the items with them. Milled lines, arcs and curves
 * pass through SwitchLayer, which gathers touching pieces of one layer as a run in a temporary
 * block level. CloseRun empties a run into the surrounding group and remembers its pieces, and
 * ChainRuns joins them into contours once the block or the drawing ends. Whatever is not milled
 * must close the open run before its item is added, because new items go to the innermost level.
 */
#include "ImportExport/DXF/OvDxfImportWoodWOP.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkDxfColors.h"
#include "Geometry/EkKonturChains.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ImportExport/DXF/OvDxfCurvePieces.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"

#include <QDebug>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace
{

// The number made of the longest leading run of digits and Point characters (read as
// the decimal point); aDefault when empty or no number. No sign is accepted.
Extended WoodWopLeadingNumber(const QString &aValue, QChar Point, Extended aDefault)
{
    int n = 0;
    // isDigit also accepts the digits of other scripts, so the bound of 128 keeps the run to
    // ASCII.
    while (n < aValue.size() && (aValue[n].isDigit() || aValue[n] == Point)
        && aValue[n].unicode() < 128)
        ++n;
    QString text = aValue.left(n);
    // The value ends before a second point and a point at its end is the separator of
    // the next field: "8_5_T1" is 8.5, "12_T1" is 12.
    const int first = text.indexOf(Point);
    if (const int second = first < 0 ? -1 : text.indexOf(Point, first + 1); second >= 0)
        text.truncate(second);
    // A text of nothing but one point character is cut to empty here and so gives aDefault further
    // down.
    if (text.endsWith(Point))
        text.chop(1);
    if (Point != u'.')
        text.replace(Point, u'.');
    if (text.isEmpty())
        return aDefault;
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    return ok ? v : aDefault;
}

// Compares the whole string, not a prefix, so "LSL" does not pass as "LS"; case is ignored.
bool WoodWopIsOneOf(const QString &S, std::initializer_list<const char *> Values)
{
    for (const char *v : Values)
        if (S.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Halves go away from zero: 2.5 gives 3. The values passed in come from ExtractValue, whose bound
// keeps them within the range of an int.
int WoodWopRound(Extended V)
{
    return int(std::lround(double(V)));
}

} // namespace

// ----- TLayerInterpreter --------------------------------------------------------------------

bool TLayerInterpreter::GetLayerType(const QString &aLayer, TLayerType &aType) const
{
    // The first type whose prefix fits wins, so with two prefixes of which one begins the other
    // the order of the types would decide. aType stays untouched when nothing fits.
    for (int t = 0; t < LayerTypeCount; ++t)
        if (IsLayer(aLayer, TLayerType(t))) {
            aType = TLayerType(t);
            return true;
        }
    return false;
}

// A value beyond the bound counts as not given: the caller gets aDefault and the refusal is kept
// in FValueRefused. The flag stays set over later good values until ResetValueRefused, so a caller
// who wants to know about one reading must reset it first, as LayerValue does.
Extended TLayerInterpreter::BoundedValue(Extended Value, Extended aDefault) const
{
    if (std::fabs(Value) <= cMaxDxfLayerValue)
        return Value;
    FValueRefused = true;
    return aDefault;
}

bool TLayerInterpreter::IsLayer(const QString &aLayer, TLayerType T) const
{
    // An empty prefix stands for a type the dialect has no layers for. It has to be ruled out
    // here, because every string starts with the empty string and the type would otherwise match
    // any layer.
    const QString &prefix = LayerName(T);
    return !prefix.isEmpty() && !aLayer.isEmpty() && aLayer.startsWith(prefix, Qt::CaseInsensitive);
}

// Free-form pockets count as milled too, since their outline may be drawn as loose lines and arcs
// that must be gathered into runs just like a milled contour. Code that treats pockets differently
// has to test for ltFTasche before it asks this.
bool TLayerInterpreter::IsFraesLayer(const QString &aLayer) const
{
    return IsLayer(aLayer, ltVFraes) || IsLayer(aLayer, ltFTasche);
}

bool TLayerInterpreter::IsBlock(const QString &AName, TBlockType T) const
{
    return AName.compare(BlockName(T), Qt::CaseInsensitive) == 0;
}

Extended TLayerInterpreter::ExtractLayerValue(const QString &aLayer, Extended aDefault) const
{
    // The search starts at the second character, so an underscore that opens the name is not taken
    // for the separator. "WERKSTK_19" gives 19.
    const int i = aLayer.indexOf(u'_', 1);
    if (i < 0)
        return aDefault;
    return ExtractValue(aLayer.mid(i + 1), aDefault);
}

// Gives the text between the prefix and the next underscore: "V_BOHRLSL_12" gives "LSL" for the
// prefix "V_BOHR". The prefix is skipped by its length alone, so the caller must know that the
// layer is of type T.
QString TLayerInterpreter::ExtractLayerExtension(const QString &aLayer, TLayerType T) const
{
    const QString rest = aLayer.mid(LayerName(T).size());
    const int i = rest.indexOf(u'_');
    return i < 0 ? rest : rest.left(i);
}

Extended TLayerInterpreter::ExtractValue(
    const QString &aLayer, const QString &aField, Extended aDefault) const
{
    // An empty label would be found at position 0 and the start of the layer name read as its
    // value, hence the early default.
    if (aField.isEmpty())
        return aDefault;
    // The first place where the label occurs counts, even inside another word. A label must
    // therefore not occur earlier in the layer names it is used on; the tool of a dialect 2 pocket
    // is searched for separately for this reason.
    const int i = aLayer.indexOf(aField);
    if (i < 0)
        return aDefault;
    return ExtractValue(aLayer.mid(i + aField.size()), aDefault);
}

Extended TLayerInterpreter::ExtractValue(const QString &aLayer, TLayerType T, Extended aDefault) const
{
    return ExtractValue(aLayer, LayerName(T), aDefault);
}

// ----- Dialect 2 ----------------------------------------------------------------------------

TLayerInterpreterWoodWOP::TLayerInterpreterWoodWOP()
{
    // The names stand in the order of the layer types. The two empty ones are types without a
    // prefix of their own here: circular pockets do not exist in this dialect, and grooves are
    // recognised by GetLayerType from the extension of a saw layer.
    FLayerName = { QStringLiteral("WERKSTK_"), QStringLiteral("V_BOHR"), QStringLiteral("H_BOHR"),
        QStringLiteral("V_FRAES"), QStringLiteral("V_SAEG"), QStringLiteral("V_TASCHE"),
        QStringLiteral("F_TASCHE"), QString(), QString() };
    FBlockName = { QStringLiteral("H_BOHR"), QStringLiteral("V_TASCHE") };
}

Extended TLayerInterpreterWoodWOP::ExtractValue(const QString &aValue, Extended aDefault) const
{
    // The underscore is decimal point and field separator at once in this dialect;
    // WoodWopLeadingNumber tells the two apart.
    return BoundedValue(WoodWopLeadingNumber(aValue, u'_', aDefault), aDefault);
}

bool TLayerInterpreterWoodWOP::GetLayerType(const QString &aLayer, TLayerType &aType) const
{
    if (!TLayerInterpreter::GetLayerType(aLayer, aType))
        return false;
    // A saw layer whose extension ends in D, such as "V_SAEGD_8", is a groove drawn by its two
    // flanks; ConvertGroove pairs the lines. Other saw layers keep their type and give one groove
    // item per line.
    if (aType == ltVSaeg) {
        const QString e = ExtractLayerExtension(aLayer, ltVSaeg);
        if (e.endsWith(u'D', Qt::CaseInsensitive))
            aType = ltNut;
    }
    return true;
}

// Reads the number after the extension: in "V_BOHRLS_8_5" the search starts behind "V_BOHR", finds
// the underscore after "LS" and gives 8.5. Without a further underscore the layer names no value.
Extended TLayerInterpreterWoodWOP::ExtractPrefixedValue(
    const QString &aLayer, TLayerType T, Extended aDefault) const
{
    // The prefixes hold a "_" themselves ("V_BOHR"); the value follows the next one.
    const int i = aLayer.indexOf(u'_', LayerName(T).size());
    if (i < 0)
        return aDefault;
    return ExtractValue(aLayer.mid(i + 1), aDefault);
}

void TLayerInterpreterWoodWOP::ExtractData(const QString &aLayer, TLayerWerkstk &Target) const
{
    // The label search respects case while IsLayer does not, so the name is raised to upper case
    // first; "werkstk_19_5" then gives 19.5 too.
    QString name = aLayer.toUpper();
    const int i = name.indexOf(QStringLiteral("AUFMASS"), 1);
    if (i > 0)
        name = name.left(i);
    Target.DimZ = ExtractValue(name, QStringLiteral("WERKSTK_"), 0);
}

void TLayerInterpreterWoodWOP::ExtractData(const QString &aLayer, TLayerVBohr &Target) const
{
    // The extension decides whether the circle is a drilling at all: with one outside these four,
    // Valid is false and ConvertCircle makes no item. "V_BOHRLS_12" is a blind hole 12 deep,
    // "V_BOHRLSL" one that goes through.
    const QString e = ExtractLayerExtension(aLayer, ltVBohr);
    Target.Depth = ExtractPrefixedValue(aLayer, ltVBohr, 0);
    Target.Through = WoodWopIsOneOf(e, { "LSL", "SSS" });
    Target.Valid = WoodWopIsOneOf(e, { "LS", "SS", "LSL", "SSS" });
}

void TLayerInterpreterWoodWOP::ExtractData(const QString &aLayer, TLayerHBohr &Target) const
{
    Target.PosZ = ExtractPrefixedValue(aLayer, ltHBohr, 0);
}

void TLayerInterpreterWoodWOP::ExtractData(const QString &aLayer, TLayerVFraes &Target) const
{
    // The depth follows the prefix directly here, with no extension between them: "V_FRAES12_T1R"
    // gives depth 12, tool type 1 and correction 1. Only the last character sets the correction: R
    // gives 1, L gives 2, anything else 0.
    Target.Depth = ExtractValue(aLayer, ltVFraes, 0);
    Target.ToolType = WoodWopRound(ExtractValue(aLayer, QStringLiteral("T"), 0));
    Target.Correct = aLayer.endsWith(u'R') ? 1 : aLayer.endsWith(u'L') ? 2 : 0;
}

void TLayerInterpreterWoodWOP::ExtractData(const QString &aLayer, TLayerVSaeg &Target) const
{
    Target.Depth = ExtractPrefixedValue(aLayer, ltVSaeg, 0);
    Target.ToolType = WoodWopRound(ExtractValue(aLayer, QStringLiteral("T"), 0));
}

void TLayerInterpreterWoodWOP::ExtractData(const QString &aLayer, TLayerNut &Target) const
{
    // A groove layer is a saw layer with another extension, and ltNut has no prefix in this
    // dialect, so the values must be read with the prefix of ltVSaeg.
    ExtractData(aLayer, static_cast<TLayerVSaeg &>(Target));
}

void TLayerInterpreterWoodWOP::ExtractData(const QString &aLayer, TLayerFTasche &Target) const
{
    Target.Depth = ExtractPrefixedValue(aLayer, ltFTasche, 0);
    Target.Pocket = true;
    // The tool as a milling layer names it ("T1"), looked for after the prefix, whose
    // own "TASCHE" holds a "T".
    const int t = aLayer.indexOf(u'T', LayerName(ltFTasche).size());
    if (t >= 0)
        Target.ToolType = WoodWopRound(ExtractValue(aLayer.mid(t + 1), 0));
}

void TLayerInterpreterWoodWOP::ExtractData(const QString &aLayer, TLayerRTasche &Target) const
{
    Target.Depth = ExtractPrefixedValue(aLayer, ltRTasche, 0);
    Target.Pocket = true;
}

void TLayerInterpreterWoodWOP::ExtractData(const QString &, TLayerKTasche &Target) const
{
    Target.Valid = false;
}

// ----- Dialect 3 ----------------------------------------------------------------------------

TLayerInterpreterWoodWOPExtended::TLayerInterpreterWoodWOPExtended()
{
    // The prefixes hold no underscore here, and most values are found by a two-letter label
    // instead of their position, so the fields of a layer name may stand in any order.
    FLayerName = { QStringLiteral("WERKSTK"), QStringLiteral("VBOHR"), QStringLiteral("HBOHR"),
        QStringLiteral("VFRAES"), QStringLiteral("VSAEG"), QStringLiteral("RTASCHE"),
        QStringLiteral("FTASCHE"), QStringLiteral("KTASCHE"), QStringLiteral("NUT") };
    FBlockName = { QStringLiteral("H_BOHR"), QStringLiteral("V_TASCHE") };
}

Extended TLayerInterpreterWoodWOPExtended::ExtractValue(const QString &aValue, Extended aDefault) const
{
    // With the full stop as decimal point an underscore ends a number at once: "TF12.5_WT101"
    // gives 12.5 for TF and 101 for WT.
    return BoundedValue(WoodWopLeadingNumber(aValue, u'.', aDefault), aDefault);
}

int TLayerInterpreterWoodWOPExtended::Correction(const QString &aLayer) const
{
    // Only the end of the name is looked at, so the correction must be its last field. The numbers
    // are the same as those of the R and L of dialect 2.
    return aLayer.endsWith(QStringLiteral("KR")) ? 1 : aLayer.endsWith(QStringLiteral("KL")) ? 2 : 0;
}

bool TLayerInterpreterWoodWOPExtended::PocketFlag(const QString &aLayer) const
{
    return aLayer.endsWith(QStringLiteral("_TS")) || aLayer.toUpper().contains(QStringLiteral("_TS_"));
}

void TLayerInterpreterWoodWOPExtended::ExtractData(const QString &aLayer, TLayerWerkstk &Target) const
{
    // A labelled thickness goes before a bare one: "WERKSTK_DK19" and "WERKSTK_19" both give 19,
    // the first through the label and the second through the first underscore.
    Target.DimZ = aLayer.contains(QStringLiteral("DK"))
        ? ExtractValue(aLayer, QStringLiteral("DK"), 0)
        : ExtractLayerValue(aLayer, 0);
}

void TLayerInterpreterWoodWOPExtended::ExtractData(const QString &aLayer, TLayerVBohr &Target) const
{
    // The kind of drilling is the last field, after the last underscore: "VBOHR_TF12_WT1_LS" is a
    // blind hole 12 deep with tool type 1. For an unknown kind the other values are left as they
    // were, as no item is made from them.
    const int i = aLayer.lastIndexOf(u'_');
    const QString s = i < 0 ? QString() : aLayer.mid(i + 1);
    Target.Valid = WoodWopIsOneOf(s, { "LS", "SS", "LSL", "SSS" });
    if (!Target.Valid)
        return;
    Target.Through = WoodWopIsOneOf(s, { "LSL", "SSS" });
    // A hole that goes through needs no depth from its layer, so a TF in its name is ignored.
    Target.Depth = Target.Through ? 0 : ExtractValue(aLayer, QStringLiteral("TF"), 0);
    Target.Feed = WoodWopRound(ExtractValue(aLayer, QStringLiteral("VO"), 0));
    Target.ToolType = WoodWopRound(ExtractValue(aLayer, QStringLiteral("WT"), 0));
}

void TLayerInterpreterWoodWOPExtended::ExtractData(const QString &aLayer, TLayerHBohr &Target) const
{
    // TF is the height of the drilling here, not its depth; the depth comes from the scale of the
    // inserted block.
    Target.PosZ = ExtractValue(aLayer, QStringLiteral("TF"), 0);
    Target.ToolType = WoodWopRound(ExtractValue(aLayer, QStringLiteral("WT"), 0));
    Target.Feed = WoodWopRound(ExtractValue(aLayer, QStringLiteral("VO"), 0));
}

void TLayerInterpreterWoodWOPExtended::ExtractData(const QString &aLayer, TLayerVFraes &Target) const
{
    Target.Depth = ExtractValue(aLayer, QStringLiteral("TF"), 0);
    Target.ToolType = WoodWopRound(ExtractValue(aLayer, QStringLiteral("WT"), 0));
    Target.Feed = WoodWopRound(ExtractValue(aLayer, QStringLiteral("VO"), 0));
    Target.Correct = Correction(aLayer);
}

void TLayerInterpreterWoodWOPExtended::ExtractData(const QString &aLayer, TLayerVSaeg &Target) const
{
    ExtractData(aLayer, static_cast<TLayerVFraes &>(Target));
}

void TLayerInterpreterWoodWOPExtended::ExtractData(const QString &aLayer, TLayerNut &Target) const
{
    ExtractData(aLayer, static_cast<TLayerVFraes &>(Target));
    Target.Width = ExtractValue(aLayer, QStringLiteral("BR"), 0);
}

void TLayerInterpreterWoodWOPExtended::ExtractTasche(const QString &aLayer, TLayerTasche &Target) const
{
    Target.Depth = ExtractValue(aLayer, QStringLiteral("TF"), 0);
    Target.ToolType = WoodWopRound(ExtractValue(aLayer, QStringLiteral("WT"), 0));
    Target.Feed = WoodWopRound(ExtractValue(aLayer, QStringLiteral("VO"), 0));
    Target.Pocket = PocketFlag(aLayer);
}

void TLayerInterpreterWoodWOPExtended::ExtractData(const QString &aLayer, TLayerFTasche &Target) const
{
    ExtractTasche(aLayer, Target);
}

void TLayerInterpreterWoodWOPExtended::ExtractData(const QString &aLayer, TLayerKTasche &Target) const
{
    ExtractTasche(aLayer, Target);
}

void TLayerInterpreterWoodWOPExtended::ExtractData(const QString &aLayer, TLayerRTasche &Target) const
{
    ExtractTasche(aLayer, Target);
    Target.Rundung = ExtractValue(aLayer, QStringLiteral("RU"), 0);
}

// ----- TDxfPanelDimFinder -------------------------------------------------------------------

TDxfPanelDimFinder::TDxfPanelDimFinder(
    const TDxfImportSettings &Settings, const TLayerInterpreter *ALayers)
    : TDxfPanelDimFinderBase(Settings)
    , FLayers(ALayers)
{
}

void TDxfPanelDimFinder::VisitDxfCurve(TDxfCurve *Curve)
{
    // Only outlines on a workpiece layer may become the panel; without this filter any rectangle
    // in the drawing could be taken for it.
    if (!FLayers->IsLayer(Curve->Layer(), ltWerkstk))
        return;
    TDxfPanelDimFinderBase::VisitDxfCurve(Curve);
    // The thickness comes from the layer name, so it is set after the base has run and replaces
    // whatever height the base took from the entity. With several workpiece entities the last one
    // decides.
    SetDimZ(FLayers->Data<TLayerWerkstk>(Curve->Layer()).DimZ);
}

void TDxfPanelDimFinder::VisitDxfLine(TDxfLine *Line)
{
    if (!FLayers->IsLayer(Line->Layer(), ltWerkstk))
        return;
    TDxfPanelDimFinderBase::VisitDxfLine(Line);
    SetDimZ(FLayers->Data<TLayerWerkstk>(Line->Layer()).DimZ);
}

// The drawing is not scaled again, however thin the panel is: the thickness is a number from the
// layer name and says nothing about the units of the drawing.
Extended TDxfPanelDimFinder::CheckUnits(Extended)
{
    return 1;
}

// ----- TDxfPanelLoader ----------------------------------------------------------------------

TDxfPanelLoader::TDxfPanelLoader(
    const TDxfImportSettings &Settings, std::unique_ptr<TLayerInterpreter> ALayers)
    : TDxfPanelLoaderBase(Settings)
    , FLayers(std::move(ALayers))
{
    // ALayers is empty by now, moved into FLayers, so the finder must be given FLayers. It keeps a
    // bare pointer to the interpreter, which this loader owns.
    SetPanelDimFinder(std::make_unique<TDxfPanelDimFinder>(Settings, FLayers.get()));
}

TDxfPanelLoader::~TDxfPanelLoader() = default;

// Starts from clean run data, because FRunPieces and FRunHeads are keyed by item addresses that
// mean nothing in another walk. Afterwards the order counts: the last run is still open when the
// base returns and must be closed into the top group before ChainRuns can see its pieces.
void TDxfPanelLoader::VisitAllItems(TDxfFile *aDxfFile)
{
    FCurrentLayer.clear();
    FLastNutLayer.clear();
    FContourDepth = -1;
    FRunPieces.clear();
    FRunHeads.clear();
    FLayerKeys.clear();
    TDxfPanelLoaderBase::VisitAllItems(aDxfFile);
    SwitchLayer(nullptr);
    if (TItemGruppe *top = AddGroup())
        ChainRuns(*top);
}

bool TDxfPanelLoader::AtLastPoint(const TVektor &P) const
{
    // The drawing is flat: the pieces meet in the plane of the top.
    return DxfSameInSidePlane(0, P, FLastPoint);
}

// Decides whether Entity goes on with the open run. It does when its layer is the same, apart from
// case, and it starts where the last piece ended: after a line to (100, 0), one from (100, 0)
// continues and one from (200, 0) starts a new run. Null closes the open run and opens none. It
// must be called before an item is converted and added, as it changes the group that items go to.
void TDxfPanelLoader::SwitchLayer(TDxfItem *Entity)
{
    const QString layer = Entity ? Entity->Layer().toUpper() : QString();
    bool continues = false;
    if (Entity) {
        // A piece walked backwards is entered at its drawn end, so that point has to meet the last
        // one, not its drawn start.
        continues = AtLastPoint(FReversedStart ? *FReversedStart : TDxfCurvePieces::StartOf(*Entity));
    }
    if (layer == FCurrentLayer && continues)
        return;
    if (FContourDepth >= 0) {
        FContourDepth = -1;
        CloseRun();
    }
    // CloseRun reads FCurrentLayer for the chain key of the run it closes, so the new name may be
    // stored only now.
    FCurrentLayer = layer;
    if (Entity && FLayers->IsFraesLayer(layer)) {
        // The run gets a level of its own with the head as first item; the elements converted next
        // land behind it. The depth is read after the push, so that PopBlockLevel can tell whether
        // the run is the innermost level.
        TDxfPanelLoaderBase::PushBlockLevel();
        FContourDepth = BlockDepth();
        AddItem(ConvertCurve(Entity));
    }
}

void TDxfPanelLoader::PopBlockLevel()
{
    // A block ends while a run opened inside it is open: the run closes first.
    if (FContourDepth >= 0 && FContourDepth == BlockDepth()) {
        FContourDepth = -1;
        FCurrentLayer.clear();
        CloseRun();
    }
    // The block's pieces are joined while its group is still the innermost one. After the base
    // call it would be closed, and the pieces would not be reached by the chaining of the group
    // around it.
    if (TItemGruppe *block = AddGroup(); block && BlockDepth() > 0)
        ChainRuns(*block);
    TDxfPanelLoaderBase::PopBlockLevel();
}

void TDxfPanelLoader::CloseRun()
{
    std::unique_ptr<TItemGruppe> run = TakeBlockLevel();
    if (!run)
        return;
    // TakeBlockLevel has removed the run's level, so this is now the group around it. The run
    // itself disappears; its items move there in their order, and only FRunPieces and FRunHeads
    // still tell which of them belong together.
    TItemGruppe *target = CheckAddGroup();
    const auto layer = FLayerKeys.emplace(FCurrentLayer, int(FLayerKeys.size())).first->second;
    TItemKontur *head = nullptr;
    while (run->Count() > 0) {
        std::unique_ptr<TItemBase> item = run->ExtractElement(run->Items(0));
        if (auto *k = dynamic_cast<TItemKontur *>(item.get()); k && !head && k->Count() == 0) {
            head = k;
            FRunHeads.insert(k);
        }
        else if (auto *e = dynamic_cast<TItemKonturElement *>(item.get()); e && head)
            FRunPieces[e] = { head, layer * 8 + std::clamp(e->Side(), 0, 5) };
        // Pieces are recorded by address before this move; it passes on ownership but leaves the
        // object where it is, so the pointers stay good. The key joins the layer's number and the
        // side, as only pieces with the same key may be chained: layer number 2 on side 3 gives
        // 19. The factor 8 leaves room for sides 0 to 5.
        target->AddElement(std::move(item));
    }
}

// Takes the group apart, joins the pieces of its runs by their end points and puts contours and
// other items back in file order. Runs were cut wherever the file jumped, so one contour may be
// spread over several of them; here they come together, with pieces turned round where needed.
void TDxfPanelLoader::ChainRuns(TItemGruppe &Group)
{
    std::vector<std::unique_ptr<TItemBase>> children;
    children.reserve(size_t(Group.Count()));
    while (Group.Count() > 0)
        children.push_back(Group.ExtractElement(Group.Items(Group.Count() - 1)));
    // The children were taken from the back, so this restores the order of the file, on which the
    // places of the contours depend.
    std::reverse(children.begin(), children.end());
    std::vector<TKonturChainPiece> pieces;
    std::vector<size_t> pieceChild;
    std::unordered_map<const TItemBase *, size_t> childAt;
    for (size_t c = 0; c < children.size(); ++c) {
        // Entered for every child, before others than pieces are skipped, since the heads are
        // looked up here later and are not pieces themselves.
        childAt.emplace(children[c].get(), c);
        const auto it = FRunPieces.find(children[c].get());
        if (it == FRunPieces.end())
            continue;
        auto *e = static_cast<TItemKonturElement *>(children[c].get());
        TKonturChainPiece piece;
        piece.Key = it->second.Key;
        // The end points are turned into the plane of the piece's side, so that they are compared
        // there on side faces as on the top.
        const int code = SeiteZuTransformCode(std::clamp(e->Side(), 0, 5));
        piece.Start = TransformVektor(code, e->PStart().Ref());
        piece.End = TransformVektor(code, e->PEnd().Ref());
        pieces.push_back(piece);
        pieceChild.push_back(c);
    }
    // No existing contours are handed in, so every chain found comes back in Loose. The piece
    // numbers in it index pieces; pieceChild leads from there to the child.
    const TKonturChainResult chains = ChainKonturPieces({}, pieces, Extended(cDxfJointTolerance), true);
    // Each contour stands where its first piece in the file stood.
    std::vector<std::unique_ptr<TItemBase>> made(children.size());
    std::unordered_set<const TItemKontur *> used;
    for (const TKonturChainPath &path : chains.Loose) {
        if (path.Links.empty())
            continue;
        // The first piece of the path chooses the head, the earliest one in the file the place.
        // For a path through children 5, 3 and 4 the head is that of the run of 5, and the contour
        // goes to place 3.
        const size_t first = pieceChild[size_t(path.Links.front().Piece)];
        size_t place = first;
        for (const TKonturChainLink &l : path.Links)
            place = std::min(place, pieceChild[size_t(l.Piece)]);
        TItemKontur *runHead = FRunPieces.at(children[first].get()).Head;
        std::unique_ptr<TItemKontur> head;
        if (used.insert(runHead).second) {
            head.reset(static_cast<TItemKontur *>(children[childAt.at(runHead)].release()));
        } else {
            // A second contour of one run (a run joined two paths that meet elsewhere):
            // the start of its run with its layer's values.
            head.reset(static_cast<TItemKontur *>(Clone(*runHead).release()));
        }
        auto *firstElement = static_cast<TItemKonturElement *>(children[first].get());
        const bool reversed = path.Links.front().Reversed;
        const TVektor start = reversed ? firstElement->PEnd().Ref() : firstElement->PStart().Ref();
        // The contour starts where its first piece does, at its layer's depth.
        TVektor ref = head->Position().Ref();
        // Only the two coordinates in the plane of the side are replaced; the third is the depth
        // axis and keeps the layer's value. On the top, a head at depth 10 whose first piece
        // starts at (100, 50) ends up at (100, 50, 10). Sides 1 and 3 have their depth along X,
        // sides 2 and 4 along Y.
        const int side = head->Side();
        if (side == 1 || side == 3) {
            ref.y = start.y;
            ref.z = start.z;
        } else if (side == 2 || side == 4) {
            ref.x = start.x;
            ref.z = start.z;
        } else {
            ref.x = start.x;
            ref.y = start.y;
        }
        head->Position().SetRef(ref);
        for (const TKonturChainLink &l : path.Links) {
            std::unique_ptr<TItemBase> &child = children[pieceChild[size_t(l.Piece)]];
            if (l.Reversed)
                static_cast<TItemKonturElement *>(child.get())->Swap();
            // Must come before the move, after which child is null and the entry could not be
            // found any more.
            FRunPieces.erase(child.get());
            head->AddElement(std::move(child));
        }
        made[place] = std::move(head);
    }
    // Slot by slot, a contour comes first and then the child left at that place, so that
    // drillings, grooves and other items keep their order among the contours. Children that went
    // into a contour are null by now.
    for (size_t c = 0; c < children.size(); ++c) {
        if (made[c])
            Group.AddElement(std::move(made[c]));
        if (!children[c])
            continue;
        // The start of a run whose pieces all went to other runs' contours goes.
        if (FRunHeads.erase(children[c].get()) > 0)
            continue;
        Group.AddElement(std::move(children[c]));
    }
    // These heads now carry contours. Left in the set, they would be taken for unused starts and
    // dropped if a later call met them among its children.
    for (const TItemKontur *k : used)
        FRunHeads.erase(k);
}

Extended TDxfPanelLoader::LayerValue(const QString &Layer, const QString &Label, Extended aDefault)
{
    // The flag may still be set from an earlier reading; without the reset this layer could be
    // noted for a value of another one.
    FLayers->ResetValueRefused();
    const Extended v = FLayers->ExtractValue(Layer, Label, aDefault);
    if (FLayers->ValueRefused())
        NoteLayerValueRefused(Layer);
    return v;
}

bool TDxfPanelLoader::IsGrooveLine(const TDxfLine &Line) const
{
    TLayerType t;
    return FLayers->GetLayerType(Line.Layer(), t) && (t == ltVSaeg || t == ltNut);
}

void TDxfPanelLoader::VisitDxfLine(TDxfLine *Line)
{
    CheckAddGroup();
    // Lines on layers that are neither groove nor milling, such as the panel outline, give no item
    // and leave an open run as it is.
    if (IsGrooveLine(*Line))
        AddItem(ConvertGroove(Line));
    else if (FLayers->IsFraesLayer(Line->Layer()))
        VisitMilledPiece(Line, false);
}

void TDxfPanelLoader::VisitDxfArc(TDxfArc *Arc)
{
    CheckAddGroup();
    if (FLayers->IsFraesLayer(Arc->Layer()))
        VisitMilledPiece(Arc, false);
}

// Converts one line or arc and adds it to the run. With Reversed it is walked against its drawn
// direction: a line from (0, 0) to (10, 0) is tested for joining at (10, 0), its element is
// swapped, and the run goes on from (0, 0).
void TDxfPanelLoader::VisitMilledPiece(TDxfItem *Piece, bool Reversed)
{
    const TVektor start = TDxfCurvePieces::StartOf(*Piece);
    const TVektor end = TDxfCurvePieces::EndOf(*Piece);
    if (Reversed)
        FReversedStart = end;
    // FReversedStart reaches SwitchLayer through the converters and holds for this one piece only.
    // The destructor clears it even when a converter throws; otherwise the next piece would be
    // tested at a wrong point.
    struct TForget {
        std::optional<TVektor> &Start;
        ~TForget() { Start.reset(); }
    } forget { FReversedStart };
    std::unique_ptr<TItemKonturElement> e;
    if (auto *arc = dynamic_cast<TDxfArc *>(Piece))
        e = ConvertArc(arc);
    else if (auto *line = dynamic_cast<TDxfLine *>(Piece))
        e = ConvertLine(line);
    if (e && Reversed)
        e->Swap();
    FLastPoint = Reversed ? start : end;
    AddItem(std::move(e));
}

void TDxfPanelLoader::VisitCurvePieces(const TDxfCurvePieces &Pieces)
{
    if (Pieces.Empty())
        return;
    const auto &all = Pieces.Pieces();
    const bool sameLayer = all.front()->Layer().toUpper() == FCurrentLayer && FContourDepth >= 0;
    // A curve is walked from its end only if that joins it to the open run and its start does not.
    // With the run at (50, 0), a spline from (80, 20) to (50, 0) is taken from its last piece to
    // its first, each one reversed; walked forwards it would start a new run.
    const bool backwards = sameLayer && !AtLastPoint(TDxfCurvePieces::StartOf(*all.front()))
        && AtLastPoint(TDxfCurvePieces::EndOf(*all.back()));
    if (backwards) {
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            VisitMilledPiece(it->get(), true);
    } else {
        for (const auto &piece : all)
            VisitMilledPiece(piece.get(), false);
    }
}

void TDxfPanelLoader::VisitDxfCircle(TDxfCircle *Circle)
{
    CheckAddGroup();
    if (FLayers->IsLayer(Circle->Layer(), ltVBohr))
        AddItem(ConvertCircle(Circle));
}

void TDxfPanelLoader::VisitDxfCurve(TDxfCurve *Curve)
{
    CheckAddGroup();
    // Tested first, because IsFraesLayer holds for free-form pockets too. A pocket polyline
    // becomes one finished contour and takes no part in the runs.
    if (FLayers->IsLayer(Curve->Layer(), ltFTasche)) {
        AddItem(FreeFormPocket(Curve));
    } else {
        // The layer gives the tool: a milled polyline's width is not taken.
        if (FLayers->IsFraesLayer(Curve->Layer()))
            NoteUnusedWidth(*Curve);
        TDxfLoader::VisitDxfCurve(Curve);
    }
}

template <class TCurve> void TDxfPanelLoader::VisitMilledCurve(TCurve &Curve)
{
    CheckAddGroup();
    if (!FLayers->IsFraesLayer(Curve.Layer()))
        return;
    // All pieces are collected before any is converted, since VisitCurvePieces needs the first and
    // the last of them to choose the direction.
    TDxfCurvePieces pieces;
    Curve.VisitExploded(&pieces, cDxfApproximation);
    VisitCurvePieces(pieces);
}

void TDxfPanelLoader::VisitDxfEllipse(TDxfEllipse *Ellipse)
{
    VisitMilledCurve(*Ellipse);
}

void TDxfPanelLoader::VisitDxfSpline(TDxfSpline *Spline)
{
    VisitMilledCurve(*Spline);
}

void TDxfPanelLoader::VisitDxfInsert(TDxfInsert *Insert)
{
    CheckAddGroup();
    // Layer and block name must both fit. The block is then only a symbol: the drilling comes from
    // its placement, and its content is not read.
    if (FLayers->IsLayer(Insert->Layer(), ltHBohr) && FLayers->IsBlock(Insert->Name(), btHBohr)) {
        AddItem(ConvertInsertDrilling(Insert));
        return;
    }
    // Block levels and contour groups share one stack: no contour stays open across.
    SwitchLayer(nullptr);
    TDxfPanelLoaderBase::VisitDxfInsert(Insert);
}

std::unique_ptr<TItemKonturElement> TDxfPanelLoader::ConvertArc(TDxfArc *Arc)
{
    // Before the conversion, so that the run this arc belongs to is open when the caller adds the
    // element. The converter thus changes the loader's state, unlike that of the base, which is
    // why FreeFormPocket does not use it.
    SwitchLayer(Arc);
    std::unique_ptr<TItemKonturElement> e = TDxfPanelLoaderBase::ConvertArc(Arc);
    ApplyMillingDepth(e.get(), *Arc);
    return e;
}

std::unique_ptr<TItemKonturElement> TDxfPanelLoader::ConvertLine(TDxfLine *Line)
{
    SwitchLayer(Line);
    std::unique_ptr<TItemKonturElement> e = TDxfPanelLoaderBase::ConvertLine(Line);
    ApplyMillingDepth(e.get(), *Line);
    return e;
}

// Brings the two kinds of milled layer to one set of values for the head and its elements. A
// pocket layer gives no correction and a milling layer no pocket flag; those members keep their
// defaults.
TDxfPanelLoader::TMilling TDxfPanelLoader::MillingData(const QString &Layer)
{
    TMilling m;
    if (FLayers->IsLayer(Layer, ltFTasche)) {
        // A free-form pocket drawn as lines and arcs: milled out as its polyline is.
        const auto d = LayerData<TLayerFTasche>(Layer);
        m.Valid = d.Valid;
        m.Depth = d.Depth;
        m.ToolType = d.ToolType;
        m.Pocket = d.Pocket;
    } else {
        const auto d = LayerData<TLayerVFraes>(Layer);
        m.Valid = d.Valid;
        m.Depth = d.Depth;
        m.ToolType = d.ToolType;
        m.Correct = d.Correct;
    }
    return m;
}

void TDxfPanelLoader::ApplyMillingDepth(TItemKonturElement *Element, const TDxfItem &Entity)
{
    // The contour's start takes the depth of its layer (ConvertCurve) and the contour
    // is milled there; its elements lie there too, so that the document shows, and
    // the exports write, the contour where it is cut.
    if (!Element || !FLayers->IsFraesLayer(Entity.Layer()))
        return;
    const TMilling d = MillingData(Entity.Layer());
    if (d.Valid)
        SetDxfElementDepth(*Element, d.Depth);
}

std::unique_ptr<TItemKontur> TDxfPanelLoader::ConvertCurve(TDxfItem *Entity)
{
    std::unique_ptr<TItemKontur> k = TDxfPanelLoaderBase::ConvertCurve(Entity);
    if (!k)
        return k;
    const TMilling d = MillingData(Entity->Layer());
    if (d.Valid) {
        k->Position().PosZ().SetRef(d.Depth);
        k->Tooltype().SetValue(d.ToolType);
        k->Korrekt().SetValue(d.Correct);
        k->IsTasche().SetValue(d.Pocket);
    }
    return k;
}

std::unique_ptr<TItemBase> TDxfPanelLoader::ConvertCircle(TDxfCircle *Circle)
{
    SwitchLayer(nullptr);
    const auto data = LayerData<TLayerVBohr>(Circle->Layer());
    // A circle whose layer names no known kind of drilling is left out without a note; AddItem
    // does nothing for null.
    if (!data.Valid)
        return nullptr;
    std::unique_ptr<TItemBase> item = TDxfPanelLoaderBase::ConvertCircle(Circle);
    auto *d = dynamic_cast<TItemBohrung *>(item.get());
    if (!d)
        return item;
    if (d->Side() == 5) {
        d->TurnAround(13);
        d->Pos().PosZ().SetPosRef(0, QString(), 0);
    }
    ApplyDrillData(*d, data);
    return item;
}

void TDxfPanelLoader::ApplyDrillData(TItemBohrung &Drilling, const TLayerVBohr &Data)
{
    Drilling.SetThrough(Data.Through);
    Drilling.Depth().SetValue(double(Data.Depth));
}

// Makes a drilling into a side face from a placed block: the insertion point gives the position,
// the rotation the side, the X scale the depth and the Y scale the diameter. A block scaled 30 by
// 8 is a hole 30 deep and 8 wide.
std::unique_ptr<TItemBohrung> TDxfPanelLoader::ConvertInsertDrilling(TDxfInsert *Insert)
{
    SwitchLayer(nullptr);
    const Extended quarters = Insert->Rotation() / 90;
    const Extended k = std::nearbyint(quarters);
    // Only multiples of 90 degrees point at a side face; the small tolerance takes up rounding in
    // the file.
    if (std::fabs(quarters - k) > 1e-9L) {
        qWarning().noquote() << QStringLiteral(
            "DXF: horizontale Bohrung auf Layer \"%1\" um %2° gedreht (kein Vielfaches von 90°) "
            "übergangen")
                                    .arg(Insert->Layer())
                                    .arg(double(Insert->Rotation()));
        return nullptr;
    }
    // The remainder of a negative number is negative in C++, hence the second modulo. 0 degrees
    // gives side 1, 90 side 2, and -90 has k = -1, which becomes 3 and gives side 4, the same as
    // 270.
    const int side = int(((long long)k % 4 + 4) % 4) + 1;
    auto d = std::make_unique<TItemBohrung>();
    d->LoadFromIni(QString());
    d->SetSide(side);
    TVektor pos = DxfRound(MapPoint(Insert->P0(), 0, 0));
    // Only a first value: the loaders of both dialects replace it with the height read their own
    // way.
    pos.z = LayerValue(Insert->Layer(), FLayers->LayerName(ltHBohr), 0);
    d->Pos().SetRef(pos);
    d->Diameter().SetValue(double(Insert->Skalierung().y));
    d->Depth().SetValue(double(Insert->Skalierung().x));
    return d;
}

std::unique_ptr<TItemBase> TDxfPanelLoader::FreeFormPocket(TDxfCurve *Curve)
{
    SwitchLayer(nullptr);
    // A plain converter, but on this workpiece's frame: the pocket lies where it is
    // drawn, and elements on the far sides find the workpiece's size.
    TDxfPanelLoaderBase plain(FSettings);
    plain.TakeFrame(*this);
    TDxfCurveToKontur conv(&plain);
    std::unique_ptr<TItemKontur> k = conv.CurveToKontur(Curve);
    // The layer makes the outline a pocket: milled out to the depth it names with the
    // tool it names, the start and every element at that depth (as a milled contour's).
    const auto data = LayerData<TLayerFTasche>(Curve->Layer());
    if (!k || !data.Valid)
        return k;
    k->IsTasche().SetValue(data.Pocket);
    k->Position().PosZ().SetRef(data.Depth);
    // Tool and feed are set only when the layer names one, so that a missing value, read as 0,
    // does not overwrite what the converter gave.
    if (data.ToolType > 0)
        k->Tooltype().SetValue(data.ToolType);
    for (int i = 0; i < k->Count(); ++i)
        if (auto *e = dynamic_cast<TItemKonturElement *>(k->Items(i))) {
            SetDxfElementDepth(*e, data.Depth);
            if (data.Feed > 0)
                e->Feed().SetValue(data.Feed);
        }
    return k;
}

// ----- Dialect 2 loader ---------------------------------------------------------------------

TDxfPanelLoaderWoodWOP::TDxfPanelLoaderWoodWOP(const TDxfImportSettings &Settings)
    : TDxfPanelLoader(Settings, std::make_unique<TLayerInterpreterWoodWOP>())
{
}

void TDxfPanelLoaderWoodWOP::VisitDxfInsert(TDxfInsert *Insert)
{
    CheckAddGroup();
    // A rectangular pocket is a placed block as well: the scales are its width and height, the
    // rotation its angle and the insertion point its position. Scaled 200 by 100 and turned by 30
    // degrees, it is 200 wide and 100 high at 30 degrees.
    if (Layers().IsLayer(Insert->Layer(), ltRTasche) && Layers().IsBlock(Insert->Name(), btVTasche)) {
        SwitchLayer(nullptr);
        const auto data = LayerData<TLayerRTasche>(Insert->Layer());
        auto p = std::make_unique<TItemRT>();
        p->LoadFromIni(QString());
        p->SetSide(0);
        p->Position().SetRef(DxfRound(MapPoint(Insert->P0(), 0, 0)));
        p->Pocket().SetValue(data.Pocket);
        p->Width().SetValue(double(DxfRound(Insert->Skalierung().x)));
        p->Height().SetValue(double(DxfRound(Insert->Skalierung().y)));
        p->Depth().SetValue(double(data.Depth));
        p->Angle().SetValue(double(DxfRound(Insert->Rotation())));
        AddItem(std::move(p));
        return;
    }
    TDxfPanelLoader::VisitDxfInsert(Insert);
}

std::unique_ptr<TItemNut> TDxfPanelLoaderWoodWOP::ConvertGroove(TDxfLine *Line)
{
    SwitchLayer(nullptr);
    const QString layer = Line->Layer().toUpper();
    TLayerType type;
    if (!Layers().GetLayerType(layer, type) || (type != ltVSaeg && type != ltNut))
        return nullptr;
    const Extended depth = LayerData<TLayerVSaeg>(layer).Depth;
    // A flank is paired only with the last item of the current group. If something else was added
    // since, the line starts a new groove.
    if (type == ltNut && layer == FLastNutLayer) {
        TItemGruppe *g = CheckAddGroup();
        if (auto *last = dynamic_cast<TItemNut *>(g->Count() > 0 ? g->Last() : nullptr)) {
            // The second flank of the groove drawn last.
            const TVektor s = DxfRound(MapPoint(Line->P0(), 0, depth));
            const TVektor e = DxfRound(MapPoint(Line->P1(), 0, depth));
            int art = 0;
            Extended width = 0;
            if (IstRechteckSeite(last->P0().Ref(), last->P1().Ref(), s, e, art, width)) {
                last->Width().SetValue(double(width));
                last->Correct().SetValue(art);
                // The pair is complete, so the next line on this layer starts a groove of its own.
                FLastNutLayer.clear();
            }
            return nullptr;
        }
    }
    FLastNutLayer = layer;
    std::unique_ptr<TItemNut> g = TDxfPanelLoaderBase::ConvertGroove(Line);
    // The layer gives the depth and nothing else about the shape, so the other values are set to
    // zero over what the base filled in. The width stays 0 until a second flank sets it.
    g->P0().PosZ().SetRef(depth);
    g->P1().PosZ().SetRef(depth);
    g->Slope().SetValue(0);
    g->SetSlopeInvert(false);
    g->Width().SetValue(0);
    g->Option().SetValue(0);
    g->CorrP0().SetValue(0);
    g->CorrP1().SetValue(0);
    return g;
}

std::unique_ptr<TItemBohrung> TDxfPanelLoaderWoodWOP::ConvertInsertDrilling(TDxfInsert *Insert)
{
    std::unique_ptr<TItemBohrung> d = TDxfPanelLoader::ConvertInsertDrilling(Insert);
    if (d)
        d->Pos().PosZ().SetRef(LayerData<TLayerHBohr>(Insert->Layer()).PosZ);
    return d;
}

// ----- Dialect 3 loader ---------------------------------------------------------------------

TDxfPanelLoaderWoodWOPExtended::TDxfPanelLoaderWoodWOPExtended(const TDxfImportSettings &Settings)
    : TDxfPanelLoader(Settings, std::make_unique<TLayerInterpreterWoodWOPExtended>())
{
}

void TDxfPanelLoaderWoodWOPExtended::VisitDxfCurve(TDxfCurve *Curve)
{
    CheckAddGroup();
    if (!Layers().IsLayer(Curve->Layer(), ltRTasche)) {
        TDxfPanelLoader::VisitDxfCurve(Curve);
        return;
    }
    SwitchLayer(nullptr);
    const TVektor n = Curve->ECS();
    const int s = EntitySide(*Curve);
    TPolylineRect rect;
    // On a pocket layer only a rectangle on one of the workpiece's sides gives an item; any other
    // polyline ends here and is not milled as a contour instead.
    if (s < 0 || !rect.ParsePolyline(*Curve, false))
        return;
    const auto data = LayerData<TLayerRTasche>(Curve->Layer());
    // Half the length along Dir0 leads from the base point to the centre: from (100, 50) with
    // direction (1, 0) and length 200 to (200, 50). This is still in the plane of the polyline, so
    // OcsToWcs must come before MapPoint.
    const TVektor centre = rect.Base0() + VektorMul(rect.Dir0(), rect.Dim().x / 2);
    auto p = std::make_unique<TItemRT>();
    p->LoadFromIni(QString());
    p->SetSide(s);
    p->Position().SetRef(DxfRound(MapPoint(OcsToWcs(centre, n), s, 0)));
    p->Width().SetValue(double(DxfRound(rect.Dim().x)));
    p->Height().SetValue(double(DxfRound(rect.Dim().y)));
    p->Pocket().SetValue(data.Pocket);
    p->Depth().SetValue(double(data.Depth));
    p->Radius().SetValue(double(data.Rundung));
    p->Feed().SetValue(data.Feed);
    p->Tooltype().SetValue(data.ToolType);
    const int t = SeiteZuTransformCode(s);
    // The angle is measured in the plane of the side, so it is set while the pocket is turned into
    // that plane, and the turn back brings it to its side with the angle converted. A direction of
    // (0, 1) gives 90 degrees.
    p->TurnAround(t);
    p->Angle().SetValue(double(DxfRound(std::atan2(rect.Dir0().y, rect.Dir0().x) * 180 / Pi)));
    p->TurnAround(-t);
    AddItem(std::move(p));
}

void TDxfPanelLoaderWoodWOPExtended::VisitDxfCircle(TDxfCircle *Circle)
{
    CheckAddGroup();
    // Circles on pocket layers are circular pockets here; all others go on to the base, which
    // looks for drillings.
    if (!Layers().IsLayer(Circle->Layer(), ltKTasche)) {
        TDxfPanelLoader::VisitDxfCircle(Circle);
        return;
    }
    SwitchLayer(nullptr);
    const TVektor n = Circle->ECS();
    const int s = EntitySide(*Circle);
    if (s < 0)
        return;
    const auto data = LayerData<TLayerKTasche>(Circle->Layer());
    auto p = std::make_unique<TItemKT>();
    p->LoadFromIni(QString());
    p->SetSide(s);
    p->Position().SetRef(DxfRound(MapPoint(OcsToWcs(Circle->P0(), n), s, 0)));
    p->Diameter().SetValue(double(DxfRound(2 * Circle->Radius())));
    p->Pocket().SetValue(data.Pocket);
    p->Depth().SetValue(double(data.Depth));
    p->Feed().SetValue(data.Feed);
    p->Tooltype().SetValue(data.ToolType);
    AddItem(std::move(p));
}

std::unique_ptr<TItemKonturElement> TDxfPanelLoaderWoodWOPExtended::ConvertArc(TDxfArc *Arc)
{
    std::unique_ptr<TItemKonturElement> e = TDxfPanelLoader::ConvertArc(Arc);
    // The element's own feed is the default, so a layer without VO leaves it as it is.
    if (e)
        e->Feed().SetValue(
            WoodWopRound(LayerValue(Arc->Layer(), QStringLiteral("VO"), Extended(e->Feed().Value()))));
    return e;
}

std::unique_ptr<TItemKonturElement> TDxfPanelLoaderWoodWOPExtended::ConvertLine(TDxfLine *Line)
{
    std::unique_ptr<TItemKonturElement> e = TDxfPanelLoader::ConvertLine(Line);
    if (e)
        e->Feed().SetValue(
            WoodWopRound(LayerValue(Line->Layer(), QStringLiteral("VO"), Extended(e->Feed().Value()))));
    return e;
}

std::unique_ptr<TItemNut> TDxfPanelLoaderWoodWOPExtended::ConvertGroove(TDxfLine *Line)
{
    SwitchLayer(nullptr);
    // One line is the whole groove in this dialect, since the layer names the width itself (BR);
    // there are no flanks to pair.
    const auto data = LayerData<TLayerNut>(Line->Layer());
    std::unique_ptr<TItemNut> g = TDxfPanelLoaderBase::ConvertGroove(Line);
    g->P0().PosZ().SetRef(data.Depth);
    g->P1().PosZ().SetRef(data.Depth);
    g->Feed().SetValue(data.Feed);
    g->Correct().SetValue(data.Correct);
    g->Width().SetValue(double(data.Width));
    g->Tooltype().SetValue(data.ToolType);
    return g;
}

std::unique_ptr<TItemBohrung> TDxfPanelLoaderWoodWOPExtended::ConvertInsertDrilling(TDxfInsert *Insert)
{
    std::unique_ptr<TItemBohrung> d = TDxfPanelLoader::ConvertInsertDrilling(Insert);
    if (d) {
        const auto data = LayerData<TLayerHBohr>(Insert->Layer());
        d->Pos().PosZ().SetRef(data.PosZ);
        d->Feed().SetValue(data.Feed);
        d->Tooltype().SetValue(data.ToolType);
    }
    return d;
}

void TDxfPanelLoaderWoodWOPExtended::ApplyDrillData(TItemBohrung &Drilling, const TLayerVBohr &Data)
{
    // Through and depth come from the base; only this dialect's layers name a feed and a tool for
    // drillings.
    TDxfPanelLoader::ApplyDrillData(Drilling, Data);
    Drilling.Feed().SetValue(Data.Feed);
    Drilling.Tooltype().SetValue(Data.ToolType);
}
