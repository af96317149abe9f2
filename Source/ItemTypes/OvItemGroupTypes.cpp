/*
 * Builds the items that hold other items: groups, contours, the workpiece with its panel, loops,
 * and groups whose content comes from a file. A group resolves its two corner references into a
 * cached extent, which its children then measure against; Invalidate drops that cache before
 * values are evaluated again. A contour turns its children into one geometric path and keeps its
 * start point attached to one of them, while a loop evaluates its children once per pass or copies
 * them into its parent. Groups read from files share one static record of the running load, which
 * detects cycles, limits depth and item counts, and lets a file be read once. Loading and storing
 * follow the same field order, and GetStoreVersion raises the version as soon as an item holds
 * something the lower format has no field for.
 */
#include "ItemTypes/OvItemGroupTypes.h"
#include "Common/OvCountLimits.h"
#include "Common/OvFileRead.h"
#include "Common/OvQuotedText.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkStreamUtils.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPanel.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemContourChains.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemRecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <unordered_set>

namespace
{

// All three texts must be blank, so a row that holds nothing but a comment still counts as a
// variable and is stored.
bool IsEmptyVariableRow(const TVariable &V)
{
    return V.Name().trimmed().isEmpty() && V.Expression().trimmed().isEmpty() && V.Comment().trimmed().isEmpty();
}

// The variables as they are stored: a row left empty (a new row of the variables grid
// the user typed nothing into) is no variable and is not written, else every reader
// and export would meet a variable without a name.
QStringList StoredVariableLines(const TVariableList &List, bool ForceOldFormat = false)
{
    // The list is scanned first so that the usual case, without blank rows, is saved directly and
    // needs no copy.
    bool empty = false;
    for (int i = 0; i < List.Count() && !empty; ++i)
        empty = IsEmptyVariableRow(*List.Variable(i));
    if (!empty)
        return List.SaveToStrings(ForceOldFormat);
    // The blank rows are left out of a local copy; List itself stays as it is, so saving does not
    // remove the row a user may still be about to fill in.
    TVariableList kept;
    for (int i = 0; i < List.Count(); ++i)
        if (const TVariable *v = List.Variable(i); !IsEmptyVariableRow(*v))
            kept.Add(v->Name(), v->Expression(), v->Comment());
    return kept.SaveToStrings(ForceOldFormat);
}

// Has the plain function signature that the class records below store as their factory, so a
// reader can create an item knowing just its class record.
template <class T> std::unique_ptr<TItemBase> Make(TBaseObject *Parent)
{
    return std::make_unique<T>(Parent);
}

// Builds the exception without throwing it, so the throw stays visible at the place where an item
// of the wrong class was met.
Exception InvalidCast()
{
    return Exception(QStringLiteral("Ungültige Typumwandlung"));
}

// Three extended values in the order x, y, z; WriteVektorExt must keep the same order, since
// nothing in the stream marks the components.
TVektor ReadVektorExt(QIODevice &S)
{
    TVektor v;
    v.x = ReadStreamExtended(S);
    v.y = ReadStreamExtended(S);
    v.z = ReadStreamExtended(S);
    return v;
}

void WriteVektorExt(QIODevice &S, const TVektor &V)
{
    WriteStreamExtended(S, V.x);
    WriteStreamExtended(S, V.y);
    WriteStreamExtended(S, V.z);
}

// The old point form: per axis the reference type and the offset.
TPointRefOld ReadOldPoint(TStreamer &Streamer)
{
    return TFixedRecord(Streamer, cPointRefOldSize).PointRef(0);
}

// The parameter text of groups: old files wrote Pascal assignments.
QString AssignToEquals(const QString &Line)
{
    // Replaces each occurrence in the line, not just the first: "a:=5" becomes "a=5", and a line
    // without ":=" passes unchanged.
    QString s = Line;
    return s.replace(QStringLiteral(":="), QStringLiteral("="));
}

// The handler lives in a function-local static, so it exists from the first use, whatever the
// initialization order of other files. Until one is set it is empty, which callers must test
// before calling it.
TExternalPathConfirm &PathConfirm()
{
    static TExternalPathConfirm handler;
    return handler;
}

TRequestGroupFileName &RequestGroupFile()
{
    static TRequestGroupFileName handler;
    return handler;
}

// What one load reads: the document and group files being read, innermost last (a
// file met again is a cycle), how many group files are read inside one another now, the
// items read from group files since the load began, and each group file read so far,
// by its resolved path: a file is read once per load however many groups name it.
struct TGroupFileReading {
    // Holds the document's own file as well as the group files, which is why its size is no
    // measure of the nesting and Depth is counted apart.
    QStringList Files;
    int Depth = 0;
    // The stored children of external groups being read, inside one another.
    int StoredChildren = 0;
    // Grows by the own items of each copy made, so a file named by three groups counts three times
    // although it is read once.
    qint64 Items = 0;
    // A null item is a valid entry: it marks a file that was tried and gave nothing, so the same
    // load does not try it again.
    std::map<QString, std::unique_ptr<TItemBase>> Read;
    // What each group file read expands to: its own items and those of the files its
    // groups read, at any depth.
    std::map<QString, qint64> Expanded;
};

// There is one record for the whole process and it takes no lock, so two loads must not run at the
// same time on different threads.
TGroupFileReading &GroupFileReading()
{
    static TGroupFileReading reading;
    return reading;
}

QStringList &LoadingFiles()
{
    return GroupFileReading().Files;
}

// A load begins with nothing being read: it counts from zero and reads every file anew.
// Returns whether this call began it.
bool BeginLoadCounting()
{
    // A non-empty file list means an outer load is running. Its counters and its files must
    // survive the inner call, so nothing is reset and the caller learns that it does not own the
    // load.
    TGroupFileReading &reading = GroupFileReading();
    if (!reading.Files.isEmpty())
        return false;
    reading.Items = 0;
    reading.Read.clear();
    reading.Expanded.clear();
    return true;
}

// The files a load read are let go when it ends: the next load reads them as they are
// then.
void EndLoad()
{
    // While a file is still listed an outer load goes on and needs the files read so far. Items is
    // left standing here, because the next BeginLoadCounting sets it to zero.
    TGroupFileReading &reading = GroupFileReading();
    if (reading.Files.isEmpty()) {
        reading.Read.clear();
        reading.Expanded.clear();
    }
}

// Ignores case but does nothing else to the names, so callers must pass both as full paths of the
// same form; "a/../b" and "b" would count as different.
bool IsSameFile(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// A chain of files for a message, each once, in order; a long chain by its ends.
QString ChainText(const QStringList &Files)
{
    // Up to seven files are listed in full. With ten, the first three and the last three appear
    // and the middle reads "... (4 weitere)", because 10 - 2 * 3 = 4.
    constexpr qsizetype cEnds = 3;
    QStringList shown;
    const auto add = [&shown](const QString &File) { shown << ShownName(QDir::toNativeSeparators(File)); };
    if (Files.size() <= 2 * cEnds + 1) {
        for (const QString &file : Files)
            add(file);
    } else {
        for (const QString &file : Files.mid(0, cEnds))
            add(file);
        shown << QStringLiteral("... (%1 weitere)").arg(Files.size() - 2 * cEnds);
        for (const QString &file : Files.mid(Files.size() - cEnds))
            add(file);
    }
    return shown.join(QStringLiteral(" -> "));
}

// The items a group file holds itself: those of the external groups inside it come
// from their own files and were counted when those were read.
qint64 OwnItemCount(const TItemBaseList &List)
{
    // An external group counts as one item and its content as none, while a plain group adds its
    // content. A list with one group that holds two lines and an external group of 50 items gives
    // 1 + 2 + 1 = 4.
    qint64 count = 0;
    for (int i = 0; i < List.Count(); ++i) {
        ++count;
        const TItemBase *item = List.Items(i);
        if (const auto *list = dynamic_cast<const TItemBaseList *>(item); list && !dynamic_cast<const TItemExternalGroup *>(item))
            count += OwnItemCount(*list);
    }
    return count;
}

// One group file being read inside the others.
class TGroupFileLevel
{
public:
    // Entering and leaving are tied to the object's lifetime, so a file that throws while being
    // read still leaves Files and Depth as they were.
    explicit TGroupFileLevel(const QString &File)
    {
        TGroupFileReading &reading = GroupFileReading();
        reading.Files.append(File);
        ++reading.Depth;
    }
    ~TGroupFileLevel()
    {
        TGroupFileReading &reading = GroupFileReading();
        // Removes the last entry without looking at it, which is right as long as levels end in
        // the reverse order of their beginning, as local objects do.
        reading.Files.removeLast();
        --reading.Depth;
    }
    // A copy would run the destructor a second time and take an entry from the list that belongs
    // to an outer file.
    TGroupFileLevel(const TGroupFileLevel &) = delete;
    TGroupFileLevel &operator=(const TGroupFileLevel &) = delete;
};

// All items below Item, at any depth.
qint64 AllItemCount(const TItemBaseList &List)
{
    // Unlike OwnItemCount this also goes into external groups, so the list of that example gives 1
    // + 2 + 1 + 50 = 54.
    qint64 count = 0;
    for (int i = 0; i < List.Count(); ++i) {
        ++count;
        if (const auto *list = dynamic_cast<const TItemBaseList *>(List.Items(i)))
            count += AllItemCount(*list);
    }
    return count;
}

// The items the external groups of Item's document other than Self hold from their
// files: what a load of the document counts before it reaches Self.
qint64 ExternalItemsBeside(const TItemBase &Item, const TItemExternalGroup *Self)
{
    // Climbs to the outermost parent, so the whole document is counted whichever item the caller
    // starts from.
    const TItemBase *root = &Item;
    while (root->ParentItem())
        root = root->ParentItem();
    qint64 count = 0;
    const std::function<void(const TItemBaseList &)> walk = [&](const TItemBaseList &List) {
        for (int i = 0; i < List.Count(); ++i) {
            const TItemBase *item = List.Items(i);
            // Self is about to have its content replaced, so neither it nor what it holds now may
            // count against the limit.
            if (item == Self)
                continue;
            // AllItemCount already covers external groups nested inside this one, so the walk does
            // not enter it again and counts nothing twice.
            if (const auto *group = dynamic_cast<const TItemExternalGroup *>(item))
                count += AllItemCount(*group);
            else if (const auto *list = dynamic_cast<const TItemBaseList *>(item))
                walk(*list);
        }
    };
    // When Self is itself the root, there is nothing beside it and the count stays zero.
    if (const auto *list = dynamic_cast<const TItemBaseList *>(root); list && root != Self)
        walk(*list);
    return count;
}

// Refuses to read File when it closes a cycle or lies deeper than a workpiece may nest.
void CheckGroupFileRead(const QString &File)
{
    TGroupFileReading &reading = GroupFileReading();
    const QStringList &files = reading.Files;
    // The chain in the message begins at the earlier occurrence. With the document D, then A and B
    // being read and A met again, it reads A -> B, leaving out D, which is not part of the circle.
    for (qsizetype i = 0; i < files.size(); ++i)
        if (IsSameFile(files[i], File))
            throw EExternalFile(
                QStringLiteral("Externe Gruppen enthalten sich im Kreis (jede die nächste, die letzte wieder die erste): %1")
                    .arg(ChainText(files.mid(i))));
    // Depth holds the group files already open, without the document. The test therefore comes
    // before File is entered, and the file that would be one too many is refused unread.
    if (reading.Depth >= cMaxItemGroupDepth)
        throw EExternalGroupLimit(QStringLiteral("Externe Gruppen tiefer als %1 Ebenen verschachtelt: %2")
                                      .arg(cMaxItemGroupDepth)
                                      .arg(ChainText(files + QStringList { File })));
}

// The file a group of that stored name reads, resolved in Base: the name with ".ldf" when
// that file exists, else with ".OvLdx" when that one does, else the ".ldf" name.
QString GroupFileIn(const QString &Base, const QString &Stored)
{
    // A blank name must stay blank, otherwise it would resolve to the base folder with an
    // extension added and be reported as a missing file.
    if (Stored.trimmed().isEmpty())
        return QString();
    const QString full = QDir::cleanPath(AbsolutePath(Base, StoredToNativePath(Stored)));
    const QString ldf = ForceDefaultExt(full, QStringLiteral("ldf"));
    const QString ovldx = ForceDefaultExt(full, QStringLiteral("OvLdx"));
    // When both files exist, the ".ldf" one wins. When neither does, the ".ldf" name is still
    // returned, so the caller has a name to show for the missing file.
    if (QFileInfo::exists(ldf))
        return ldf;
    if (QFileInfo::exists(ovldx))
        return ovldx;
    return ldf;
}

// The order is used as data: GetLocalVarValue takes the axis from the index modulo 3 and the kind
// from the index divided into threes. A new name must not be put in between.
const QStringList GroupVarNames { QStringLiteral("_Ref1X"), QStringLiteral("_Ref1Y"),
    QStringLiteral("_Ref1Z"), QStringLiteral("_Ref2X"), QStringLiteral("_Ref2Y"),
    QStringLiteral("_Ref2Z"), QStringLiteral("_DimX"), QStringLiteral("_DimY"),
    QStringLiteral("_DimZ") };

} // namespace

EExternalFile::EExternalFile()
    : EFileChainError(QStringLiteral("Dateiname bereits als externe Gruppe enthalten"))
{
}

// ----- TGroupEvaluator ----------------------------------------------------------------------

void TGroupEvaluator::Evaluate(IInterface *, const QString &Expression, QVariant &Result)
{
    // Expressions of the parameter variables are evaluated by the group itself, so they see the
    // names the group can see. The sender is dropped and null is passed on.
    FParent->Evaluate(nullptr, Expression, Result);
}

// ----- TItemGruppe --------------------------------------------------------------------------

TItemGruppe::TItemGruppe(TBaseObject *AParent)
    : TItemBaseList(AParent)
{
    // Building the members reports changes to the group. The bracket holds them back and
    // CancelChanged discards them before EndUpdate, so a new group does not begin life as
    // modified.
    BeginUpdate();
    for (size_t i = 0; i < FLocalVarId.size(); ++i)
        FLocalVarId[i] = AddLocalVarName(GroupVarNames[int(i)]);
    FEvaluator = std::make_shared<TGroupEvaluator>(this);
    FParamVariables = std::make_unique<TVariableList>();
    // The variable list gets a bare pointer, so FEvaluator has to be kept for as long as the list
    // may evaluate.
    FParamVariables->SetEvaluator(FEvaluator.get());
    FP0 = std::make_unique<TPointRef>(this);
    FP1 = std::make_unique<TPointRef>(this);
    FRotPunkt = std::make_unique<TPointRef>(this);
    FRotGrad = std::make_unique<TExpExtended>(this);
    for (int a = 1; a <= 3; ++a)
        FP1->Pos(a).SetRefType(2);
    CancelChanged();
    EndUpdate();
}

TItemGruppe::~TItemGruppe()
{
    // The children are removed here, while the corners, the rotation and the variables still
    // exist. Left to the base class they would go after these members, with a parent that is
    // already partly destroyed.
    Elements().Clear();
}

TItemClass TItemGruppe::Class()
{
    // The record is created on the first call and lives until the program ends, so the returned
    // pointer can be kept. The same holds for the Class methods of the other items.
    static const TItemClassInfo info { QStringLiteral("TItemGruppe"), 15, 47, Make<TItemGruppe>, {},
        {}, QStringLiteral("Gruppe"), nullptr };
    return &info;
}

// A visitor that does not implement the interface for this class is handed to the base class, so
// it sees the item as the more general kind. The other Accept methods below follow the same
// pattern.
void TItemGruppe::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemGruppeVisitor>(Visitor))
        v->VisitItemGruppe(this);
    else
        TItemBaseList::Accept(Visitor);
}

void TItemGruppe::SetParams(const QStringList &Lines)
{
    // FParams just keeps the lines as given. What is stored comes from FParamVariables, so
    // variables appended later are saved too.
    FParams = Lines;
    FParamVariables->LoadFromStrings(Lines);
}

void TItemGruppe::AppendParamText(const QStringList &Lines)
{
    TVariableList other;
    other.LoadFromStrings(Lines);
    FParamVariables->AppendFrom(other);
}

// Passing the group itself as sender asks for its own extent, with the corners already sorted per
// axis. The result can therefore differ from the position of FP0 when the corners were entered the
// other way round.
TVektor TItemGruppe::PRef0()
{
    return TVektor { GetMin(this, 1), GetMin(this, 2), GetMin(this, 3) };
}

TVektor TItemGruppe::PRef1()
{
    return TVektor { GetMax(this, 1), GetMax(this, 2), GetMax(this, 3) };
}

void TItemGruppe::InvalidateMinMax()
{
    // All six slots fall together, since a change of a corner or of the surrounding extent can
    // affect any of them; they are computed again on the next request.
    FValidMinMax.fill(false);
}

void TItemGruppe::LoadGroupFile(const QString &FileName)
{
    // Adds the variables and children of the file to those already here, without clearing first. A
    // file that yields no item changes nothing, one holding another kind of item raises the cast
    // error before the group is touched.
    std::unique_ptr<TItemBase> item = TItemBase::LoadFromFile(FileName);
    if (!item)
        return;
    auto *group = dynamic_cast<TItemGruppe *>(item.get());
    if (!group)
        throw InvalidCast();
    InUpdate(*this, [&] {
        FParamVariables->AppendFrom(group->ParamVariables());
        AppendList(*group);
    });
}

bool TItemGruppe::HasVariable(const QString &Name)
{
    // Parameters are looked up before the base class, here as in GetVariable and SetVariable, so a
    // parameter hides a name of the same spelling further out.
    return FParamVariables->IndexOf(Name) >= 0 || TItemBaseList::HasVariable(Name);
}

void TItemGruppe::GetVariable(const QString &Name, QVariant &Value)
{
    if (TVariable *v = FParamVariables->VarByName(Name))
        Value = v->Value();
    else
        TItemBaseList::GetVariable(Name, Value);
}

void TItemGruppe::SetVariable(const QString &Name, const QVariant &Value)
{
    if (TVariable *v = FParamVariables->VarByName(Name))
        v->SetValue(Value);
    else
        TItemBaseList::SetVariable(Name, Value);
}

void TItemGruppe::GetLocalVarValue(int Id, QVariant &Value)
{
    for (size_t i = 0; i < FLocalVarId.size(); ++i) {
        if (FLocalVarId[i] != Id)
            continue;
        // Index 7 is _DimY: 7 % 3 + 1 gives axis 2, and being above 5 it yields the width max -
        // min. The indexes 0 to 2 read the first corner and 3 to 5 the second, as entered and not
        // sorted.
        const int axis = int(i % 3) + 1;
        if (i < 3)
            Value = double(FP0->Pos(axis).Value());
        else if (i < 6)
            Value = double(FP1->Pos(axis).Value());
        else
            Value = double(GetMax(this, axis) - GetMin(this, axis));
        return;
    }
    TItemBaseList::GetLocalVarValue(Id, Value);
}

Extended TItemGruppe::CachedExtent(int Slot, int Axis)
{
    // Slots 0 to 2 hold the minimum of X, Y and Z, slots 3 to 5 the maximum. Both slots of an axis
    // are filled in one go, so for Y, axis 2, slots 1 and 4 become valid together.
    if (!FValidMinMax[size_t(Slot)]) {
        const Extended max = TItemBaseList::GetMax(this, Axis);
        const Extended min = TItemBaseList::GetMin(this, Axis);
        const Extended a = FP0->Pos(Axis).GetRefPos(max, min);
        const Extended b = FP1->Pos(Axis).GetRefPos(max, min);
        // The corners may be given in either order: positions 300 and 100 still give a minimum of
        // 100 and a maximum of 300.
        FAktMinMax[size_t(Axis - 1)] = std::min(a, b);
        FAktMinMax[size_t(Axis + 2)] = std::max(a, b);
        FValidMinMax[size_t(Axis - 1)] = true;
        FValidMinMax[size_t(Axis + 2)] = true;
    }
    return FAktMinMax[size_t(Slot)];
}

Extended TItemGruppe::GetMax(TBaseObject *Sender, int Axis)
{
    const bool noRotFix = GlbCfgSystem() && GlbCfgSystem()->NoRotFix();
    // The corners define the group's extent and so must be measured against the extent outside it;
    // asking for the cached one here would make the calculation depend on itself. With NoRotFix
    // the rotation point is measured outside as well.
    if (Sender == FP0.get() || Sender == FP1.get() || (noRotFix && Sender == FRotPunkt.get()))
        return TItemBaseList::GetMax(this, Axis);
    // An axis outside 1 to 3 would index past the six slots, so it is answered with zero.
    if (Axis < 1 || Axis > 3)
        return 0;
    return CachedExtent(Axis + 2, Axis);
}

Extended TItemGruppe::GetMin(TBaseObject *Sender, int Axis)
{
    const bool noRotFix = GlbCfgSystem() && GlbCfgSystem()->NoRotFix();
    if (Sender == FP0.get() || Sender == FP1.get() || (noRotFix && Sender == FRotPunkt.get()))
        return TItemBaseList::GetMin(this, Axis);
    if (Axis < 1 || Axis > 3)
        return 0;
    return CachedExtent(Axis - 1, Axis);
}

TVektor TItemGruppe::DoTransformation(const TVektor &P)
{
    // The rotation is stored in degrees. The point is turned about the rotation point within the
    // group's own frame first, and the parent's transformation comes after it.
    const Extended angle = FRotGrad->Value() * std::numbers::pi_v<Extended> / 180;
    TVektor p = P;
    // An angle that is practically zero skips the rotation, which leaves the coordinates free of
    // rounding for the common group that is not turned.
    if (std::fabs(angle) >= 1e-12)
        p = DrehePunkt(P, GetRefPoint(*FRotPunkt), angle);
    return ParentTransformation(p);
}

TVektor TItemGruppe::DoInversTransformation(const TVektor &P)
{
    // The parent's part was applied last on the way out, so it is undone first; the group's own
    // rotation follows with the negative angle.
    TVektor p = ParentInversTransformation(P);
    const Extended angle = FRotGrad->Value() * std::numbers::pi_v<Extended> / 180;
    if (std::fabs(angle) >= 1e-12) {
        const int code = SeiteZuTransformCode(Side());
        const TVektor q = TransformVektor(code, p);
        const TVektor c = TransformVektor(code, GetRefPoint(*FRotPunkt));
        p = TransformVektor(-code, DrehePunkt(q, c, -angle));
    }
    return p;
}

void TItemGruppe::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        TItemBaseList::TurnAround(Code);
        TransformPointRef(Code, *FP0);
        TransformPointRef(Code, *FP1);
        TransformPointRef(Code, *FRotPunkt);
        FRotAxis = TransformVektor(Code, FRotAxis);
        // Codes 11 to 13 reverse one axis, which also reverses the sense of a rotation: 30 degrees
        // become -30. An expression is wrapped in parentheses, so "a+5" becomes "-(a+5)" and not
        // "-a+5".
        const int code = std::abs(Code);
        if (code >= 11 && code <= 13) {
            if (FRotGrad->HasExpression())
                FRotGrad->SetExpression(QStringLiteral("-(%1)").arg(FRotGrad->Expression()));
            else
                FRotGrad->SetValue(-FRotGrad->Value());
        }
        TurnAroundElements(Code);
        // The corner references have just been changed, so an extent computed before the turn no
        // longer fits them.
        InvalidateMinMax();
    });
}

void TItemGruppe::Invalidate()
{
    // The extent is dropped before the base class passes the call on, so whoever asks in the
    // meantime gets a fresh one. The parameter variables keep their values while
    // FInvalidateVariables is off.
    InvalidateMinMax();
    TItemBaseList::Invalidate();
    if (FInvalidateVariables)
        FParamVariables->Invalidate();
}

void TItemGruppe::GetStoreVersion(int &V) const
{
    TItemBaseList::GetStoreVersion(V);
    // Variables that are written with the extended header need version 53. StoreData forces the
    // old text form below that version, so the two thresholds belong together.
    const QStringList text = StoredVariableLines(*FParamVariables);
    if (!text.isEmpty() && text.first() == TVariableList::ExtendedHeader)
        V = std::max(V, 53);
}

void TItemGruppe::LoadData(QIODevice &Stream, int V)
{
    TItemBaseList::LoadData(Stream, V);
    // The corners exist from version 33 on and the rotation from 37 on; older data leaves the
    // values of the constructor. StoreData uses the same limits and the same order.
    if (V > 32) {
        FP0->Load(Stream);
        FP1->Load(Stream);
    }
    if (V > 36) {
        FRotPunkt->Load(Stream);
        FRotAxis = ReadVektorExt(Stream);
        // A stored axis of zero length has no direction, so the normal of the side takes its
        // place. The side is clamped because the call expects 0 to 5.
        if (std::fabs(FRotAxis.x) < 0.001 && std::fabs(FRotAxis.y) < 0.001
            && std::fabs(FRotAxis.z) < 0.001)
            FRotAxis = SeitenNormale(std::clamp(Side(), 0, 5));
        FRotGrad->Load(Stream);
    }
    Elements().Load(Stream);
    // Loading fills the list directly, so the children still have to be adopted one by one to be
    // connected with this group.
    for (int i = 0; i < Count(); ++i)
        AdoptElement(Items(i));
    // The parameter text comes after the children in the stream, and ":=" of old files is
    // converted before the lines are parsed.
    SetParams(ReadStreamStringsConverted(Stream, AssignToEquals));
    InvalidateMinMax();
}

void TItemGruppe::StoreData(QIODevice &Stream, int V) const
{
    TItemBaseList::StoreData(Stream, V);
    if (V > 32) {
        FP0->Store(Stream);
        FP1->Store(Stream);
    }
    if (V > 36) {
        FRotPunkt->Store(Stream);
        WriteVektorExt(Stream, FRotAxis);
        FRotGrad->Store(Stream);
    }
    Elements().Store(Stream);
    WriteStreamStrings(Stream, StoredVariableLines(*FParamVariables, V < 53));
}

void TItemGruppe::ReadData(TStreamer &Streamer, int Ver)
{
    TItemBaseList::ReadData(Streamer, Ver);
    // Records up to version 3 have neither side nor corners. From version 4 on they stand before
    // the children: four bytes for the side, then the two points in the old form.
    if (Ver > 3) {
        qint32 side = 0;
        Streamer.ReadBuffer(&side, 4);
        SetSide(StoredSide(side));
        FP0->SetOld(ReadOldPoint(Streamer));
        FP1->SetOld(ReadOldPoint(Streamer));
    }
    Elements().ReadData(Streamer, Ver);
    for (int i = 0; i < Count(); ++i)
        AdoptElement(Items(i));
}

void TItemGruppe::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    // The base class goes first, so the values read here are applied to an item whose common
    // fields are already set.
    TItemBaseList::LoadFromIniPrim(Ini, Section);
    FP0->ReadIni(Ini, Section, QStringLiteral("P0"));
    FP1->ReadIni(Ini, Section, QStringLiteral("P1"));
    SetParams(ReadIniStrings(Ini, Section));
    InvalidateMinMax();
}

void TItemGruppe::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemBaseList::SaveToIniPrim(Ini, Section);
    FP0->WriteIni(Ini, Section, QStringLiteral("P0"));
    FP1->WriteIni(Ini, Section, QStringLiteral("P1"));
    WriteIniStrings(Ini, Section, StoredVariableLines(*FParamVariables), false);
}

// ----- TItemKontur --------------------------------------------------------------------------

TItemKontur::TItemKontur(TBaseObject *AParent)
    : TItemGruppe(AParent)
{
    BeginUpdate();
    FLocalVarIdK[0] = AddLocalVarName(QStringLiteral("_StartX"));
    FLocalVarIdK[1] = AddLocalVarName(QStringLiteral("_StartY"));
    FLocalVarIdK[2] = AddLocalVarName(QStringLiteral("_StartZ"));
    FDiameter = std::make_unique<TExpDouble>(this);
    FDiameter->SetValue(10);
    FKorrekt = std::make_unique<TExpInteger>(this);
    FFeed = std::make_unique<TExpFeed>(this);
    FFeed->SetValue(100);
    FTooltype = std::make_unique<TExpInteger>(this);
    FOption = std::make_unique<TExpInteger>(this);
    FAnfahr = std::make_unique<TAttach>(this);
    FAbfahr = std::make_unique<TAttach>(this);
    FZOverride = std::make_unique<TExpInteger>(this);
    FZOverride->SetValue(1);
    FReversible = std::make_unique<TExpBoolean>(this);
    FStop0 = std::make_unique<TExpBoolean>(this);
    FStop1 = std::make_unique<TExpBoolean>(this);
    FDeltaDepth = std::make_unique<TExpDouble>(this);
    FDeltaCount = std::make_unique<TExpInteger>(this);
    FProfil = std::make_unique<TItemList>(this);
    FIsTasche = std::make_unique<TExpBoolean>(this);
    FToolId = std::make_unique<TExpString>(this);
    CancelChanged();
    EndUpdate();
}

TItemKontur::~TItemKontur()
{
    // The link is cut before the children are destroyed, otherwise an element on its way out would
    // call back into a contour that is being taken down. Profile and children then go while the
    // contour's members still exist.
    ReleaseRefLink();
    FRefItem = nullptr;
    FProfil->Clear();
    Elements().Clear();
}

TItemClass TItemKontur::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemKontur"), 14, 47, Make<TItemKontur>,
        [](int) { return QStringLiteral("1.1.1"); }, {}, QStringLiteral("Konturstartpunkt"),
        TItemGruppe::Class() };
    return &info;
}

void TItemKontur::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemKonturVisitor>(Visitor))
        v->VisitItemKontur(this);
    else
        TItemGruppe::Accept(Visitor);
}

void TItemKontur::SetDirection(const TVektor &V)
{
    // Differences below 1e-8 in each component count as no change, so setting an angle to the
    // value it already has does not mark the document as modified.
    if (std::fabs(V.x - FDirection.x) < 1e-8 && std::fabs(V.y - FDirection.y) < 1e-8
        && std::fabs(V.z - FDirection.z) < 1e-8)
        return;
    FDirection = V;
    Changed();
}

double TItemKontur::Drehung() const
{
    // The angles are not stored anywhere; they are calculated from FDirection and the current side
    // each time. A side outside 0 to 5 is clamped for the calculation.
    Extended d = 0, n = 0;
    RichtungZuWinkel(std::clamp(Side(), 0, 5), FDirection, d, n);
    return double(d);
}

double TItemKontur::Neigung() const
{
    Extended d = 0, n = 0;
    RichtungZuWinkel(std::clamp(Side(), 0, 5), FDirection, d, n);
    // On side 5 the tilt is given with the opposite sign, as the header describes it for
    // drillings.
    return double(Side() == 5 ? -n : n);
}

void TItemKontur::SetDrehung(double V)
{
    // A direction carries both angles, so the current one is split up first and then rebuilt from
    // the new rotation and the tilt just obtained. SetNeigung does the same with the roles
    // exchanged.
    Extended d = 0, n = 0;
    RichtungZuWinkel(std::clamp(Side(), 0, 5), FDirection, d, n);
    SetDirection(SeitenRichtung(std::clamp(Side(), 0, 5), V, n));
}

void TItemKontur::SetNeigung(double V)
{
    Extended d = 0, n = 0;
    RichtungZuWinkel(std::clamp(Side(), 0, 5), FDirection, d, n);
    SetDirection(SeitenRichtung(std::clamp(Side(), 0, 5), d, V));
}

void TItemKontur::ReleaseRefLink()
{
    // The element owns the link. RemoveUpdate hands it back and the reset destroys it, after which
    // the pointer kept here must not be used again.
    if (FRefItem && FRefUpdate)
        FRefItem->RemoveUpdate(FRefUpdate).reset();
    FRefUpdate = nullptr;
}

void TItemKontur::SetRefItem(TItemBase *Value)
{
    // Setting the same element again does nothing and so also leaves FRefItemMode alone.
    // RestoreRefItem clears the link first for that reason.
    if (Value == FRefItem)
        return;
    InUpdate(*this, [&] {
        ReleaseRefLink();
        FRefItem = Value;
        // The value -1 means that the contour begins at the start of the element; zero and above
        // is an index into its snap points. A caller that wants a snap point has to set the mode
        // after this call.
        FRefItemMode = -1;
        if (!Value)
            return;
        // The link carries two handlers: the first moves the start point when the element changes,
        // the second forgets the element when it is destroyed before the contour.
        auto link = std::make_unique<TUpdateObj>(
            [this](TUpdateObj *, TBaseObject *Sender) { AdjustToChild(Sender); },
            // The element goes first: forget it with its link.
            [this](TUpdateObj *Node, TBaseObject *) {
                // A notice from a link that has since been replaced is ignored, so it cannot clear
                // the reference to the new element.
                if (Node == FRefUpdate) {
                    FRefUpdate = nullptr;
                    FRefItem = nullptr;
                    FRefItemMode = -1;
                }
            });
        // The bare pointer is taken before ownership moves to the element; ReleaseRefLink needs it
        // to find the link again.
        FRefUpdate = link.get();
        Value->AddUpdate(std::move(link));
    });
}

namespace
{

// The axes of a side's plane and its depth axis (1 X, 2 Y, 3 Z).
bool InSidePlane(int Side, int Axis)
{
    // Sides 0 and 5 lie in X and Y, sides 1 and 3 in Y and Z, sides 2 and 4 in X and Z. The axis
    // left over is the depth of that side.
    switch (Axis) {
    case 1:
        return Side == 0 || Side == 2 || Side == 4 || Side == 5;
    case 2:
        return Side == 0 || Side == 1 || Side == 3 || Side == 5;
    default:
        return Side >= 1 && Side <= 4;
    }
}

Extended Axis(const TVektor &P, int A)
{
    return A == 1 ? P.x : A == 2 ? P.y : P.z;
}

TVektor StartOf(TItemBase *Item)
{
    // An item that is no contour element has just its position, so StartOf and EndOf give the same
    // point for it.
    if (auto *e = dynamic_cast<TItemKonturElement *>(Item))
        return Item->GetRefPoint(e->PStart());
    return Item->GetRefPoint(Item->Position());
}

TVektor EndOf(TItemBase *Item)
{
    if (auto *e = dynamic_cast<TItemKonturElement *>(Item))
        return Item->GetRefPoint(e->PEnd());
    return Item->GetRefPoint(Item->Position());
}

int SnapIndex(TItemBase *Item, int Side, const TVektor &P)
{
    // Returns the first snap point within 0.001 in the plane of the side. The -1 for no match is
    // at the same time the mode that follows the start of the element.
    auto *e = dynamic_cast<TItemKonturElement *>(Item);
    if (!e)
        return -1;
    const std::vector<TVektor> points = e->GetSnapPoints();
    for (size_t i = 0; i < points.size(); ++i)
        if (PunktGleich(Side, points[i], P, 0.001L))
            return int(i);
    return -1;
}

} // namespace

void TItemKontur::SetRefKeepingDepth(const TVektor &P)
{
    // On side 0 just X and Y are set and Z keeps its reference, so the machining depth survives
    // when the start point moves. Axes that already match are left alone and report no change.
    for (int axis = 1; axis <= 3; ++axis)
        if (InSidePlane(Side(), axis) && Position().Pos(axis).Ref() != Axis(P, axis))
            Position().Pos(axis).SetRel(Axis(P, axis));
}

void TItemKontur::AdjustToChild(TBaseObject *Sender)
{
    // Notices from a former element are ignored. FAdjusting stops the method from entering itself
    // when moving the start point sends out a change that comes back here.
    if (Sender != FRefItem || FAdjusting)
        return;
    FAdjusting = true;
    try {
        InUpdate(*this, [&] {
            // The extent is dropped even for a start point that does not float, since the element
            // has changed in either case.
            InvalidateMinMax();
            if (!FRefItem || !FFloating)
                return;
            bool changed = false;
            // With mode -1 the contour follows the element's start and compares the axes one by
            // one; otherwise it follows the snap point with the stored index.
            if (FRefItemMode < 0) {
                const TVektor start = StartOf(FRefItem);
                for (int axis = 1; axis <= 3; ++axis)
                    if (InSidePlane(Side(), axis)
                        && Position().Pos(axis).Ref() != Axis(start, axis)) {
                        Position().Pos(axis).SetRel(Axis(start, axis));
                        changed = true;
                    }
            } else if (auto *e = dynamic_cast<TItemKonturElement *>(FRefItem)) {
                const std::vector<TVektor> points = e->GetSnapPoints();
                // The element may have fewer snap points now than when the index was stored. The
                // start point then stays where it is.
                if (size_t(FRefItemMode) < points.size()
                    && !Position().Matches(Side(), points[size_t(FRefItemMode)], 0)) {
                    SetRefKeepingDepth(points[size_t(FRefItemMode)]);
                    changed = true;
                }
            }
            if (changed)
                Changed();
        });
    } catch (...) {
        // The flag must also fall when an exception passes through, or the contour would no longer
        // follow its element at all.
        FAdjusting = false;
        throw;
    }
    FAdjusting = false;
}

namespace
{

// The paths of a contour's children as the one rule of contour chains runs them (the
// rule the generation, the exports and the drawings read in ask): the chain from the
// contour's start first, then the further paths of what that chain left.
std::vector<TItemChainPath> KonturPaths(TItemKontur *Kontur)
{
    // The chains come back per contour passed in. With a single contour the first entry is the
    // right one, and it is absent when there is nothing to chain.
    TItemChains chains = ChainItemContours({ Kontur });
    return chains.Own.empty() ? std::vector<TItemChainPath> {} : std::move(chains.Own.front());
}

std::unique_ptr<TElement> KonturPathElement(const TItemChainLink &Link)
{
    // The reversal is done on the geometry made for this call, so the item in the document keeps
    // its own direction.
    std::unique_ptr<TElement> e = Link.Element->KonturElement();
    if (e && Link.Reversed)
        e->Reverse();
    return e;
}

} // namespace

std::unique_ptr<TKontur> TItemKontur::GetKontur()
{
    auto k = std::make_unique<TKontur>();
    k->SetSide(std::clamp(Side(), 0, 5));
    const std::vector<TItemChainPath> paths = KonturPaths(this);
    if (!paths.empty())
        for (const TItemChainLink &l : paths.front().Links)
            k->AddElement(KonturPathElement(l));
    // The topology is determined from the leading chain alone. Appending the further paths earlier
    // would mix their ends into the test for a closed contour.
    k->GetTopology();
    if (k->Closed()) {
        // A closed contour can begin anywhere, so its start must be given: by the linked element,
        // else by the position saved when dragging began, else by the current position. The saved
        // one is in workpiece coordinates and has to be brought back into this frame.
        TVektor start;
        if (dynamic_cast<TItemKonturElement *>(FRefItem))
            start = StartOf(FRefItem);
        else if (Dragging())
            start = DoInversTransformation(FSavePosition);
        else
            start = GetRefPoint(Position());
        k->SetStartPoint(start);
    }
    // The further paths follow it, each as the rule runs it; the contour's ends and
    // whether it closes stay those of the chain from its start.
    for (size_t p = 1; p < paths.size(); ++p)
        for (const TItemChainLink &l : paths[p].Links)
            if (std::unique_ptr<TElement> e = KonturPathElement(l))
                k->Append(std::move(e));
    // Appending does not renew the bounds found with the leading chain, so they are calculated
    // again when further paths were added.
    if (paths.size() > 1)
        k->GetMinMax();
    return k;
}

TVektor TItemKontur::GetKorrPunkt(const TVektor &Default)
{
    // Returns the given point unchanged while dragging, for an empty contour, and when the first
    // child is no contour element, as there is no curve to move away from.
    if (Dragging() || Count() == 0 || !dynamic_cast<TItemKonturElement *>(First()))
        return Default;
    return CorrectionPoint(First(), Default, FKorrekt->Value());
}

void TItemKontur::AddProfil(std::unique_ptr<TItemBase> Item)
{
    if (!Item)
        return;
    InUpdate(*this, [&] {
        // The depth of a profile is its Y offset with the sign reversed. For an element the deeper
        // of its two ends counts: offsets of -3 and -8 give 8.
        Extended a = -Item->Position().PosY().Offset();
        if (auto *e = dynamic_cast<TItemKonturElement *>(Item.get()))
            a = std::max(-e->P1().PosY().Offset(), -e->P0().PosY().Offset());
        // The Z offset keeps the deepest profile so far: after one of 8, another of 5 leaves it at
        // 8. The first profile sets the reference type instead, so this has to run before the new
        // profile is added.
        TPosRef &z = Position().PosZ();
        if (FProfil->Count() > 0)
            a = std::max(a, Extended(z.Offset()));
        else
            z.SetRefType(Side() != 0 ? 2 : 0);
        z.SetOffset(double(a));
        FProfil->Add(std::move(Item));
    });
}

void TItemKontur::Chain(bool Reverse)
{
    if (Count() == 0)
        return;
    InUpdate(*this, [&] {
        std::unique_ptr<TKontur> k = GetKontur();
        if (!k->Head())
            return;
        // An open contour gives up its link, so its start is set anew from whichever element leads
        // after sorting. A closed one keeps the link and with it the chosen start.
        if (!k->Closed())
            SetRefItem(nullptr);
        // The chain from the start leads; the further paths of the children follow.
        std::unordered_set<const void *> leading;
        if (const std::vector<TItemChainPath> paths = KonturPaths(this); !paths.empty())
            for (const TItemChainLink &l : paths.front().Links)
                leading.insert(l.Element);
        std::vector<TElement *> elements;
        // Ends up as the number of elements in the leading chain, which the reversal below needs
        // to tell the chain from the further paths.
        size_t first = 0;
        for (TElement *e = k->Head(); e; e = e->NextElement()) {
            elements.push_back(e);
            first += leading.count(e->Data());
        }
        if (Reverse) {
            // Reversing the list also moves the further paths to its front. With five elements,
            // three of them leading, the first two now belong to the rest and the last three to
            // the chain; the chain is then put first again.
            k->Reverse();
            // For a loop a, b, c that starts on a snap point within a, the reversal gives c, b, a.
            // Moving the last element to the front makes it a, c, b, so a leads again.
            std::vector<TElement *> chain, rest;
            for (TElement *e = k->Head(); e; e = e->NextElement())
                (chain.size() + rest.size() < elements.size() - first ? rest : chain).push_back(e);
            // A start point on another snap point than the start of its element stays
            // with that element, which therefore leads the reversed loop.
            if (FRefItemMode > 0 && k->Closed() && chain.size() > 1)
                std::rotate(chain.rbegin(), chain.rbegin() + 1, chain.rend());
            else
                SetRefItem(nullptr);
            elements = chain;
            elements.insert(elements.end(), rest.begin(), rest.end());
        }
        const int side = std::clamp(Side(), 0, 5);
        int target = 0;
        for (TElement *e : elements) {
            auto *item = static_cast<TItemBase *>(e->Data());
            // Geometry that carries no item, or an item that is not a direct child, cannot be
            // moved within this list and is passed over.
            if (!item || IndexOf(item) < 0)
                continue;
            // An item whose start does not lie where the path enters it is turned round, so the
            // stored direction agrees with the path.
            if (!PunktGleich(side, StartOf(item), e->P0(), k->Eps()))
                item->Swap();
            // The target index advances just for items that were moved, so elements passed over
            // leave no gap in the order.
            Elements().MoveItem(item, target++);
        }
        // Without a link, the start point is placed on the first element before the link is made,
        // so contour and element agree from the beginning.
        if (!FRefItem && Count() > 0) {
            SetRefKeepingDepth(StartOf(First()));
            SetRefItem(First());
        }
        Changed();
    });
}

void TItemKontur::SortElements()
{
    Chain(false);
}

void TItemKontur::Swap()
{
    InUpdate(*this, [&] {
        Chain(true);
        // Taking the value from 3 exchanges 1 and 2, because the side of the tool changes when the
        // path runs the other way. Zero means no correction and stays.
        if (FKorrekt->Value() > 0)
            FKorrekt->SetValue(3 - FKorrekt->Value());
    });
}

void TItemKontur::TurnAround(int Code)
{
    // A mirror turns the way round the path runs in its plane: the material that lay on
    // the tool's left lies on its right (as a groove's correction changes sides).
    InUpdate(*this, [&] {
        TItemGruppe::TurnAround(Code);
        MirrorCorrection(Code, *FKorrekt);
    });
}

TItemKonturElement *TItemKontur::FindElementAt(const TVektor &Pos)
{
    if (Count() == 0)
        return nullptr;
    // The contour is kept in a local variable because the elements walked below belong to it. The
    // first match along the path wins where two elements share a point.
    const std::unique_ptr<TKontur> k = GetKontur();
    const int side = std::clamp(Side(), 0, 5);
    for (TElement *e = k->Head(); e; e = e->NextElement()) {
        auto *item = dynamic_cast<TItemKonturElement *>(static_cast<TItemBase *>(e->Data()));
        if (!item || IndexOf(item) < 0)
            continue;
        for (const TVektor &p : item->GetSnapPoints())
            if (PunktGleich(side, p, Pos, 0.001L))
                return item;
    }
    return nullptr;
}

void TItemKontur::SetAktPosition(const TVektor &P)
{
    // P is given in workpiece coordinates and is brought into the contour's frame before it
    // becomes a reference value.
    const TVektor v = DoInversTransformation(P);
    InUpdate(*this, [&] {
        Position().PosX().SetRel(v.x);
        Position().PosY().SetRel(v.y);
    });
}

void TItemKontur::SetDragging(bool Active)
{
    // The beginning of a drag saves the position and marks the drag as not yet valid. SnapInTo
    // sets the mark; without it the end of the drag puts the start point back, with it the
    // elements are sorted from their new start.
    if (Active) {
        FSavePosition = GetAktPosition();
        FDragValid = false;
        return;
    }
    if (FDragValid) {
        SortElements();
        SelectedChanged();
    } else {
        SetAktPosition(FSavePosition);
        Changed();
    }
}

int TItemKontur::CorrectionSide(TItemBase *Item, const TVektor &P)
{
    auto *e = dynamic_cast<TItemKonturElement *>(Item);
    // Zero means no correction, either because none is set or because the item has no curve to be
    // beside. A point exactly on the curve counts as side 1.
    if (FKorrekt->Value() == 0 || !e)
        return 0;
    const std::unique_ptr<TElement> g = e->KonturElement();
    return g && g->GetSide(P) < 0 ? 2 : 1;
}

TVektor TItemKontur::CorrectionPoint(TItemBase *Item, const TVektor &SnapPos, int CorrSide)
{
    auto *e = dynamic_cast<TItemKonturElement *>(Item);
    if (CorrSide == 0 || !FFloating || !e)
        return SnapPos;
    // The point is moved by half the tool diameter: with a diameter of 10 by 5 for side 1 and by
    // -5 for side 2. A start point that does not float stays on the contour itself.
    const Extended r = FDiameter->Value() / 2;
    return e->GetKorrPunkt(SnapPos, CorrSide == 2 ? -r : r);
}

bool TItemKontur::IsGroovable() const
{
    // Compares the class name itself, so a class derived from the line would not qualify.
    return Count() == 1 && Items(0)->ItemClass()->ClassName == QStringLiteral("TItemLine");
}

bool TItemKontur::MaySnapTo(TItemBase *Item)
{
    auto *e = dynamic_cast<TItemKonturElement *>(Item);
    return e && e->ParentItem() == this;
}

bool TItemKontur::CanSnapTo(TItemBase *Item, const TVektor &Pos, TVektor &SnapPos)
{
    if (!MaySnapTo(Item))
        return false;
    // On entry SnapPos is the point on the element, on success it comes back moved by the tool
    // radius. An open contour accepts no more than its two ends, a closed one also the points
    // between; on refusal SnapPos is untouched.
    const std::unique_ptr<TKontur> k = GetKontur();
    if (!k->Closed() && !k->Match(SnapPos, k->PStart()) && !k->Match(SnapPos, k->PEnd()))
        return false;
    SnapPos = CorrectionPoint(Item, SnapPos, CorrectionSide(Item, Pos));
    return true;
}

void TItemKontur::SnapInTo(TItemBase *Item, const TVektor &Pos, const TVektor &SnapPos)
{
    if (!Item || IndexOf(Item) < 0)
        return;
    InUpdate(*this, [&] {
        // The element goes to the front because the contour starts from its first child; sorting
        // later begins the path there.
        Elements().MoveItem(Item, 0);
        const int side = std::clamp(Side(), 0, 5);
        // When the point is the element's end and not its start, the element is turned round, so
        // the path leaves from the chosen point.
        if (!PunktGleich(side, StartOf(Item), SnapPos, 0.001L)
            && PunktGleich(side, EndOf(Item), SnapPos, 0.001L))
            Item->Swap();
        SetRefItem(Item);
        // SetAktPosition expects workpiece coordinates, so the snap point, which is in the
        // contour's frame, is transformed first.
        SetAktPosition(DoTransformation(SnapPos));
        // Has to follow SetRefItem, which resets the mode to -1 when the element changes.
        FRefItemMode = SnapIndex(Item, side, SnapPos);
        FKorrekt->SetValue(CorrectionSide(Item, Pos));
        FDragValid = true;
    });
}

void TItemKontur::ElementInserted(TItemBase *Item)
{
    TItemGruppe::ElementInserted(Item);
    // The first child of a floating contour takes over the start point. Further children leave it
    // alone, since the contour already has a link by then.
    if (FFloating && !FRefItem && Count() == 1) {
        SetRefKeepingDepth(StartOf(Item));
        SetRefItem(Item);
    }
}

void TItemKontur::ElementExtracting(TItemBase *Item)
{
    TItemGruppe::ElementExtracting(Item);
    // The link is released while the item is still in the list and alive, so nothing is left
    // pointing to an item that now belongs to someone else.
    if (Item == FRefItem)
        SetRefItem(nullptr);
}

void TItemKontur::ClearElements()
{
    // The link has to go before the elements do, as its target is one of them.
    SetRefItem(nullptr);
    TItemGruppe::ClearElements();
}

void TItemKontur::DoSetSide(int V)
{
    // The angles are relative to the side, so they are read before it changes and applied again
    // afterwards. The direction then has the same rotation and tilt on the new side, where the old
    // vector could point out of the workpiece.
    const double d = Drehung();
    const double n = Neigung();
    TItemGruppe::DoSetSide(V);
    SetNeigung(n);
    SetDrehung(d);
}

void TItemKontur::GetLocalVarValue(int Id, QVariant &Value)
{
    for (size_t i = 0; i < FLocalVarIdK.size(); ++i)
        if (FLocalVarIdK[i] == Id) {
            Value = double(Position().Pos(int(i) + 1).Value());
            return;
        }
    TItemGruppe::GetLocalVarValue(Id, Value);
}

void TItemKontur::GetStoreVersion(int &V) const
{
    TItemGruppe::GetStoreVersion(V);
    // Each threshold matches a condition in LoadData: direction from 53, pocket from 54, tool id
    // from 56 and snap point from 61. Angles under 0.001 degrees count as perpendicular and do not
    // raise the version.
    if (std::fabs(Drehung()) >= 0.001 || std::fabs(Neigung()) >= 0.001 || FDrehungDyn
        || FNeigungDyn)
        V = std::max(V, 53);
    if (FIsTasche->HasExpression() || FIsTasche->Value())
        V = std::max(V, 54);
    if (!FToolId->Value().trimmed().isEmpty())
        V = std::max(V, 56);
    // Modes 0 and -1 do not raise the version; in a lower format the contour is loaded with -1 and
    // follows the start of its element.
    if (FRefItemMode > 0)
        V = std::max(V, 61);
}

void TItemKontur::LoadData(QIODevice &S, int V)
{
    FProfil->Clear();
    TItemGruppe::LoadData(S, V);
    FFloating = ReadStreamBoolean(S);
    FNr = ReadStreamInteger(S);
    if (V <= 32) {
        LoadBareValues(S);
    } else {
        // The order of this list is the order in the stream and has to stay equal to the one in
        // StoreData; the delta count stands before the delta depth.
        for (TBaseObject *o : std::initializer_list<TBaseObject *> { FKorrekt.get(), &Position(),
                 FDiameter.get(), FFeed.get(), FTooltype.get(), FOption.get(), FAnfahr.get(),
                 FAbfahr.get(), FZOverride.get(), FReversible.get(), FStop0.get(), FStop1.get(),
                 FDeltaCount.get(), FDeltaDepth.get() })
            o->Load(S);
    }
    if (V > 52) {
        FDirection = ReadVektorExt(S);
        FDrehungDyn = ReadStreamBoolean(S);
        FNeigungDyn = ReadStreamBoolean(S);
    } else {
        // Formats before 53 know no inclined machining, so the direction is rebuilt as
        // perpendicular to the side, which the base class has loaded by now.
        FDirection = SeitenRichtung(std::clamp(Side(), 0, 5), 0, 0);
    }
    if (V > 53)
        FIsTasche->LoadValue(S);
    if (V > 55)
        FToolId->Load(S);
    const int mode = V > 60 ? ReadStreamInteger(S) : -1;
    FProfil->Load(S);
    // Comes last because it needs the children, the floating flag and the mode, and may then move
    // the start point that was read above.
    RestoreRefItem(mode);
}

void TItemKontur::RestoreRefItem(int Mode)
{
    // Clearing first makes the link below a real change; with the same element still set,
    // SetRefItem would return without doing anything.
    SetRefItem(nullptr);
    if (FFloating && Count() > 0) {
        // Re-established quietly, then the start point follows the element.
        FAdjusting = true;
        try {
            SetRefItem(First());
        } catch (...) {
            FAdjusting = false;
            throw;
        }
        FAdjusting = false;
        // SetRefItem has just put the mode to -1, so the stored one is set afterwards, and before
        // AdjustToChild, which decides by it where the start point goes.
        FRefItemMode = Mode;
        AdjustToChild(First());
    }
}

void TItemKontur::LoadBareValues(QIODevice &S)
{
    // Position and diameter use the full form, the other fields the value alone. The order is
    // shared with the branch for version 32 and below in StoreData, and ReadData uses it for
    // records after version 15.
    FKorrekt->LoadValue(S);
    Position().Load(S);
    FDiameter->Load(S);
    FFeed->LoadValue(S);
    FTooltype->LoadValue(S);
    FOption->LoadValue(S);
    for (TAttach *a : { FAnfahr.get(), FAbfahr.get() }) {
        a->Typ().LoadValue(S);
        a->Distance().LoadValue(S);
        a->Flying().LoadValue(S);
    }
    FZOverride->LoadValue(S);
}

void TItemKontur::ReadOldRecord(TStreamer &Streamer, int Ver)
{
    // Versions 0 and 1 knew no floating start point: one that has elements follows them.
    if (Ver >= 2)
        FFloating = ReadStreamBoolean(Streamer.Stream());
    // The record grew with the versions: 94 bytes, then 98, 100 and 112. It has no padding, so an
    // integer can follow a boolean at an odd offset such as 81.
    const int size = Ver <= 0 ? 94 : Ver == 1 ? 98 : Ver <= 3 ? 100 : 112;
    const TFixedRecord r(Streamer, size);
    // Fields beyond the record of the version read as zero, as the old reader's zeroed
    // record gave them.
    const auto has = [&](int Offset, int N) { return Offset + N <= r.Size(); };
    const auto i32 = [&](int Offset) { return has(Offset, 4) ? r.Int32(Offset) : 0; };
    const auto f64 = [&](int Offset) { return has(Offset, 8) ? r.Float64(Offset) : 0.0; };
    const auto b8 = [&](int Offset) { return has(Offset, 1) && r.Boolean(Offset); };
    FNr = r.Int32(0);
    // The side is read with the bounds 0 and 5, which the calculations with sides rely on.
    SetSide(r.Int32In(4, 0, 5));
    FKorrekt->SetValue(r.Int32(8));
    Position().SetOld(r.PointRef(12));
    FDiameter->SetValue(r.Float64(48));
    FFeed->SetOldValue(r.Feed(56));
    FTooltype->SetValue(r.Int32(60));
    FOption->SetValue(r.Int32(64));
    FAnfahr->Typ().SetValue(r.Int32(68));
    FAnfahr->Distance().SetValue(r.Float64(72));
    FAnfahr->Flying().SetValue(r.Boolean(80));
    FAbfahr->Typ().SetValue(r.Int32(81));
    FAbfahr->Distance().SetValue(r.Float64(85));
    FAbfahr->Flying().SetValue(r.Boolean(93));
    FZOverride->SetValue(i32(94));
    FStop0->SetValue(b8(98));
    FStop1->SetValue(b8(99));
    FDeltaDepth->SetValue(f64(100));
    FDeltaCount->SetValue(i32(108));
    if (Ver < 2)
        FFloating = Count() > 0;
}

void TItemKontur::ReadData(TStreamer &Streamer, int Ver)
{
    FProfil->Clear();
    TItemGruppe::ReadData(Streamer, Ver);
    InUpdate(*this, [&] {
        if (Ver > 15) {
            FFloating = ReadStreamBoolean(Streamer.Stream());
            FNr = ReadStreamInteger(Streamer.Stream());
            LoadBareValues(Streamer.Stream());
        } else {
            ReadOldRecord(Streamer, Ver);
        }
        // The old forms hold no direction, so it is made perpendicular once the side is known.
        FDirection = SeitenRichtung(std::clamp(Side(), 0, 5), 0, 0);
    });
    FProfil->ReadData(Streamer, Ver);
    RestoreRefItem(-1);
}

void TItemKontur::StoreData(QIODevice &S, int V) const
{
    TItemGruppe::StoreData(S, V);
    WriteStreamBoolean(S, FFloating);
    WriteStreamInteger(S, FNr);
    if (V <= 32) {
        FKorrekt->StoreValue(S);
        Position().Store(S);
        FDiameter->Store(S);
        FFeed->StoreValue(S);
        FTooltype->StoreValue(S);
        FOption->StoreValue(S);
        for (TAttach *a : { FAnfahr.get(), FAbfahr.get() }) {
            a->Typ().StoreValue(S);
            a->Distance().StoreValue(S);
            a->Flying().StoreValue(S);
        }
        FZOverride->StoreValue(S);
    } else {
        for (const TBaseObject *o : std::initializer_list<const TBaseObject *> { FKorrekt.get(),
                 &Position(), FDiameter.get(), FFeed.get(), FTooltype.get(), FOption.get(),
                 FAnfahr.get(), FAbfahr.get(), FZOverride.get(), FReversible.get(), FStop0.get(),
                 FStop1.get(), FDeltaCount.get(), FDeltaDepth.get() })
            o->Store(S);
    }
    if (V > 52) {
        WriteVektorExt(S, FDirection);
        WriteStreamBoolean(S, FDrehungDyn);
        WriteStreamBoolean(S, FNeigungDyn);
    }
    if (V > 53)
        FIsTasche->StoreValue(S);
    if (V > 55)
        FToolId->Store(S);
    if (V > 60)
        WriteStreamInteger(S, FRefItemMode);
    FProfil->Store(S);
}

void TItemKontur::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemGruppe::LoadFromIniPrim(Ini, Section);
    FNr = 0;
    FKorrekt->ReadIni(Ini, Section, QStringLiteral("Correct"));
    Position().ReadIni(Ini, Section, QStringLiteral("Ref"));
    FDiameter->ReadIni(Ini, Section, QStringLiteral("Diameter"));
    FFeed->ReadIni(Ini, Section, QStringLiteral("Feed"));
    FTooltype->ReadIni(Ini, Section, QStringLiteral("Type"));
    FOption->ReadIni(Ini, Section, QStringLiteral("Option"));
    // Both the German and the English key are read, the English one second so that it wins where
    // both are present. Saving writes the English one.
    FAnfahr->ReadIni(Ini, Section, QStringLiteral("Anfahr"));
    FAnfahr->ReadIni(Ini, Section, QStringLiteral("LeadIn"));
    FAbfahr->ReadIni(Ini, Section, QStringLiteral("Abfahr"));
    FAbfahr->ReadIni(Ini, Section, QStringLiteral("LeadOut"));
    FZOverride->ReadIni(Ini, Section, QStringLiteral("ZOverride"));
    FReversible->ReadIni(Ini, Section, QStringLiteral("Reversible"));
    FStop0->ReadIni(Ini, Section, QStringLiteral("Stop0"));
    FStop1->ReadIni(Ini, Section, QStringLiteral("Stop1"));
    FDeltaDepth->ReadIni(Ini, Section, QStringLiteral("DeltaDepth"));
    FDeltaCount->ReadIni(Ini, Section, QStringLiteral("DeltaCount"));
    UseZLaser().ReadIni(Ini, Section, QStringLiteral("UseZLaser"));
    // Both angles are turned into a direction relative to the current side, so they are read after
    // the base class has loaded its part. A missing key gives 0.
    SetNeigung(Ini.ReadFloat(Section, QStringLiteral("Slope"), 0));
    SetDrehung(Ini.ReadFloat(Section, QStringLiteral("Rotation"), 0));
    FDrehungDyn = Ini.ReadBool(Section, QStringLiteral("RotationDyn"), FDrehungDyn);
    FNeigungDyn = Ini.ReadBool(Section, QStringLiteral("SlopeDyn"), FNeigungDyn);
    FIsTasche->ReadIni(Ini, Section, QStringLiteral("Pocket"));
    FToolId->ReadIni(Ini, Section, QStringLiteral("ToolID"));
}

void TItemKontur::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemGruppe::SaveToIniPrim(Ini, Section);
    FKorrekt->WriteIni(Ini, Section, QStringLiteral("Correct"));
    Position().WriteIni(Ini, Section, QStringLiteral("Ref"));
    FDiameter->WriteIni(Ini, Section, QStringLiteral("Diameter"));
    FFeed->WriteIni(Ini, Section, QStringLiteral("Feed"));
    FTooltype->WriteIni(Ini, Section, QStringLiteral("Type"));
    FOption->WriteIni(Ini, Section, QStringLiteral("Option"));
    FAnfahr->WriteIni(Ini, Section, QStringLiteral("LeadIn"));
    FAbfahr->WriteIni(Ini, Section, QStringLiteral("LeadOut"));
    FZOverride->WriteIni(Ini, Section, QStringLiteral("ZOverride"));
    FReversible->WriteIni(Ini, Section, QStringLiteral("Reversible"));
    FStop0->WriteIni(Ini, Section, QStringLiteral("Stop0"));
    FStop1->WriteIni(Ini, Section, QStringLiteral("Stop1"));
    FDeltaDepth->WriteIni(Ini, Section, QStringLiteral("DeltaDepth"));
    FDeltaCount->WriteIni(Ini, Section, QStringLiteral("DeltaCount"));
    UseZLaser().WriteIni(Ini, Section, QStringLiteral("UseZLaser"));
    // The ini form holds the two angles, not the direction vector, and they have meaning together
    // with the side written by the base class.
    Ini.WriteFloat(Section, QStringLiteral("Slope"), Neigung());
    Ini.WriteFloat(Section, QStringLiteral("Rotation"), Drehung());
    Ini.WriteBool(Section, QStringLiteral("RotationDyn"), FDrehungDyn);
    Ini.WriteBool(Section, QStringLiteral("SlopeDyn"), FNeigungDyn);
    FIsTasche->WriteIni(Ini, Section, QStringLiteral("Pocket"));
    FToolId->WriteIni(Ini, Section, QStringLiteral("ToolID"));
}

// ----- TItemPanel ---------------------------------------------------------------------------

TItemPanel::TItemPanel(TBaseObject *AParent)
    : TItemBase(AParent)
{
    BeginUpdate();
    FLocalVarId[0] = AddLocalVarName(QStringLiteral("_MirrorX"));
    FLocalVarId[1] = AddLocalVarName(QStringLiteral("_MirrorY"));
    FLocalVarId[2] = AddLocalVarName(QStringLiteral("_MirrorZ"));
    FDim = std::make_unique<TExpVektor>(this);
    FOfs = std::make_unique<TExpVektor>(this);
    FFin = std::make_unique<TExpVektor>(this);
    FGutSeite = std::make_unique<TExpInteger>(this);
    FMaserung = std::make_unique<TExpDouble>(this);
    FFelder = std::make_unique<TExpString>(this);
    FAnschlag = std::make_unique<TExpInteger>(this);
    for (auto &d : FSafetyDist)
        d = std::make_unique<TExpDouble>(this);
    if (TGlbCfgPanel *cfg = GlbCfgPanel()) {
        FDim->SetAsVektor(TVektor { cfg->DimensionX(), cfg->DimensionY(), cfg->DimensionZ() });
        FOfs->SetAsVektor(TVektor { cfg->OffsetX(), cfg->OffsetY(), cfg->OffsetZ() });
        FFin->SetAsVektor(TVektor { cfg->ParkX(), cfg->ParkY(), cfg->ParkZ() });
        FUseFin = { cfg->UseParkX(), cfg->UseParkY(), cfg->UseParkZ() };
        for (int i = 0; i < 6; ++i)
            FSafetyDist[size_t(i)]->SetValue(double(cfg->GetSafetyDist(i)));
        FAnschlag->SetValue(cfg->DefAnschlag());
        // Follows the offsets because switching the standard offset on replaces the Z value just
        // taken over.
        SetUseDefOfsZ(cfg->UseStdZOffset());
    } else {
        // Without the installation's settings (a command-line tool run without them) the
        // settings' own defaults: the program ends with the park move on every axis and
        // the panel takes the standard Z offset.
        FDim->SetAsVektor(TVektor { 800, 600, 19 });
        FUseFin = { true, true, true };
        FUseDefOfsZ = true;
    }
    if (SystemSettings().SwapZ)
        Position().PosZ().SetRefType(2);
    CancelChanged();
    EndUpdate();
}

TItemPanel::~TItemPanel() = default;

TItemClass TItemPanel::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemPanel"), 1, 47, Make<TItemPanel>, {},
        {}, QStringLiteral("Platte"), nullptr };
    return &info;
}

void TItemPanel::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemPanelVisitor>(Visitor))
        v->VisitItemPanel(this);
    else
        TItemBase::Accept(Visitor);
}

void TItemPanel::SetOZ(double V)
{
    // An offset given by hand ends the use of the standard one; otherwise the next load would
    // replace it with the installation's value.
    InUpdate(*this, [&] {
        FOfs->Z().SetValue(V);
        FUseDefOfsZ = false;
    });
}

void TItemPanel::SetUseDefOfsZ(bool V)
{
    InUpdate(*this, [&] {
        // The Z value is renewed even when the flag is already on, so a changed setting is taken
        // over. Switching the flag off leaves the last Z value in place.
        if (V != FUseDefOfsZ)
            Changed();
        FUseDefOfsZ = V;
        if (V && GlbCfgPanel())
            FOfs->Z().SetValue(double(GlbCfgPanel()->StdZOffset()));
    });
}

void TItemPanel::SetUseFin(int Axis, bool V)
{
    // Axis runs from 1 to 3. Anything else is refused by at() with an exception instead of
    // touching memory beside the flags.
    bool &f = FUseFin.at(size_t(Axis - 1));
    if (f != V) {
        f = V;
        Changed();
    }
}

void TItemPanel::SetDoDrawOrigin(bool V)
{
    SetChanged(FDoDrawOrigin, V);
}

void TItemPanel::SetMirror(int Axis, bool V)
{
    bool &f = FMirror.at(size_t(Axis - 1));
    if (f != V) {
        f = V;
        Changed();
    }
}

void TItemPanel::Notify()
{
    // The global size is set before the notice goes out, so whoever reacts to it already finds the
    // new dimensions.
    SetGlobalPanelSize(DX(), DY(), DZ());
    TItemBase::Notify();
}

void TItemPanel::Invalidate()
{
    // The mark says whether an expression has asked for a mirror variable since the values were
    // last dropped, so it has to start again here.
    FMirrorUsed = false;
    TItemBase::Invalidate();
}

void TItemPanel::GetLocalVarValue(int Id, QVariant &Value)
{
    for (size_t i = 0; i < 3; ++i)
        if (FLocalVarId[i] == Id) {
            Value = FMirror[i];
            // Remembered for GetStoreVersion: the mirror flags force version 62 just when an
            // expression really depends on them.
            FMirrorUsed = true;
            return;
        }
    TItemBase::GetLocalVarValue(Id, Value);
}

void TItemPanel::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        const auto swapDims = [&](TExpDouble &A, TExpDouble &B) { A.SwapWith(B); };
        // Codes 1 to 3 exchange two dimensions, so 800 x 600 x 19 becomes 600 x 800 x 19 with code
        // 3. Codes 11 to 13 flip one mirror flag and 21 to 23 flip two. The sign is dropped, since
        // a quarter turn either way exchanges the same pair.
        switch (std::abs(Code)) {
        case 1:
            swapDims(FDim->Y(), FDim->Z());
            std::swap(FMirror[1], FMirror[2]);
            break;
        case 2:
            swapDims(FDim->Z(), FDim->X());
            std::swap(FMirror[2], FMirror[0]);
            break;
        case 3:
            swapDims(FDim->X(), FDim->Y());
            std::swap(FMirror[0], FMirror[1]);
            break;
        case 11:
            FMirror[1] = !FMirror[1];
            break;
        case 12:
            FMirror[0] = !FMirror[0];
            break;
        case 13:
            FMirror[2] = !FMirror[2];
            break;
        case 21:
            FMirror[1] = !FMirror[1];
            FMirror[2] = !FMirror[2];
            break;
        case 22:
            FMirror[0] = !FMirror[0];
            FMirror[2] = !FMirror[2];
            break;
        case 23:
            FMirror[0] = !FMirror[0];
            FMirror[1] = !FMirror[1];
            break;
        default:
            break;
        }
        Changed();
        TItemBase::TurnAround(Code);
    });
}

void TItemPanel::GetStoreVersion(int &V) const
{
    TItemBase::GetStoreVersion(V);
    // Both conditions are needed: flags that no expression reads have no effect on the values, and
    // the document can stay in the lower format.
    if (FMirrorUsed && (FMirror[0] || FMirror[1] || FMirror[2]))
        V = std::max(V, 62);
}

void TItemPanel::LoadData(QIODevice &S, int V)
{
    TItemBase::LoadData(S, V);
    // Formats before 33 hold the panel as one block of 159 bytes. Its fields are not aligned, a
    // double stands at offset 26 for example, so they are copied out byte by byte.
    if (V < 33) {
        char rec[159];
        ReadBuffer(S, rec, sizeof rec);
        const auto dbl = [&](int Offset) {
            double d = 0;
            memcpy(&d, rec + Offset, 8);
            return d;
        };
        FDim->SetAsVektor(TVektor { dbl(0), dbl(8), dbl(16) });
        qint16 gut = 0;
        memcpy(&gut, rec + 24, 2);
        FGutSeite->SetValue(gut);
        FOfs->SetAsVektor(TVektor { dbl(26), dbl(34), dbl(42) });
        FFin->SetAsVektor(TVektor { dbl(50), dbl(58), dbl(66) });
        FMaserung->SetValue(dbl(136));
        // A length byte above the field's 8 characters would read past it.
        const int len = std::min(int(quint8(rec[144])), 8);
        FFelder->SetValue(QString::fromLatin1(rec + 145, len));
        // The safety distances are not taken from the block; all six get the Z value of the end
        // position, as in the versions up to 37 below.
        for (auto &d : FSafetyDist)
            d->SetValue(FFin->Z().Value());
        return;
    }
    FDim->Load(S);
    FOfs->Load(S);
    FFin->Load(S);
    FGutSeite->Load(S);
    FMaserung->Load(S);
    FFelder->Load(S);
    if (V > 35) {
        // As the property sets it: a panel on the standard Z offset takes the offset the
        // installation has now, not the one it was saved with.
        FUseDefOfsZ = ReadStreamInteger(S) != 0;
        if (FUseDefOfsZ && GlbCfgPanel())
            FOfs->Z().SetValue(double(GlbCfgPanel()->StdZOffset()));
    }
    // The fields below were added one version at a time, and each condition has its counterpart in
    // StoreData. A field missing from older data keeps the value the constructor gave it, except
    // the safety distances.
    if (V >= 38) {
        for (auto &d : FSafetyDist)
            d->Load(S);
    } else {
        for (auto &d : FSafetyDist)
            d->SetValue(FFin->Z().Value());
    }
    if (V >= 40)
        for (bool &f : FUseFin)
            f = ReadStreamBoolean(S);
    if (V > 41)
        FAnschlag->Load(S);
    if (V > 61)
        for (bool &f : FMirror)
            f = ReadStreamBoolean(S);
}

void TItemPanel::StoreData(QIODevice &S, int V) const
{
    TItemBase::StoreData(S, V);
    if (V < 33) {
        // Starts as zeros, so the bytes no field covers are written as zero and not as whatever
        // was in memory.
        char rec[159] = {};
        const auto put = [&](int Offset, double D) { memcpy(rec + Offset, &D, 8); };
        put(0, DX());
        put(8, DY());
        put(16, DZ());
        const qint16 gut = qint16(FGutSeite->Value());
        memcpy(rec + 24, &gut, 2);
        put(26, OX());
        put(34, OY());
        put(42, OZ());
        put(50, FFin->X().Value());
        put(58, FFin->Y().Value());
        put(66, FFin->Z().Value());
        put(136, FMaserung->Value());
        // The field has room for eight Latin-1 characters after its length byte; a longer text is
        // cut so it does not run past the end of the block.
        const QByteArray f = FFelder->Value().toLatin1().left(8);
        rec[144] = char(f.size());
        memcpy(rec + 145, f.constData(), size_t(f.size()));
        WriteBuffer(S, rec, sizeof rec);
        return;
    }
    FDim->Store(S);
    FOfs->Store(S);
    FFin->Store(S);
    FGutSeite->Store(S);
    FMaserung->Store(S);
    FFelder->Store(S);
    if (V > 35)
        WriteStreamInteger(S, FUseDefOfsZ ? 1 : 0);
    if (V >= 38)
        for (const auto &d : FSafetyDist)
            d->Store(S);
    if (V >= 40)
        for (bool f : FUseFin)
            WriteStreamBoolean(S, f);
    if (V > 41)
        FAnschlag->Store(S);
    if (V > 61)
        for (bool f : FMirror)
            WriteStreamBoolean(S, f);
}

void TItemPanel::ReadData(TStreamer &Streamer, int Ver)
{
    static const int sizes[] = { 24, 26, 82, 91, 93 };
    // Has to come before the table of sizes is indexed with Ver.
    if (Ver < 0 || Ver > 4)
        throw Exception(QStringLiteral("Version %1 wird nicht unterstützt").arg(Ver));
    TItemBase::ReadData(Streamer, Ver);
    // The buffer has the size of the largest version and starts as zeros, so a field missing from
    // a shorter record reads as zero. Version 0 with its 24 bytes brings nothing but the three
    // dimensions.
    char rec[93] = {};
    Streamer.ReadBuffer(rec, sizes[Ver]);
    const auto dbl = [&](int Offset) {
        double d = 0;
        memcpy(&d, rec + Offset, 8);
        return d;
    };
    FDim->SetAsVektor(TVektor { dbl(0), dbl(8), dbl(16) });
    qint16 gut = 0;
    memcpy(&gut, rec + 24, 2);
    FGutSeite->SetValue(gut);
    FOfs->SetAsVektor(TVektor { dbl(26), dbl(34), dbl(42) });
    FFin->SetAsVektor(TVektor { dbl(50), dbl(58), dbl(66) });
    FMaserung->SetValue(dbl(74));
    // The length byte may claim more than the record holds (ten characters in version 4,
    // eight in version 3): the text stops at the record's end.
    const int len = std::clamp(std::min(int(quint8(rec[82])), sizes[Ver] - 83), 0, 10);
    // Version 3 leaves 91 - 83 = 8 characters and version 4 leaves 10. For versions 0 to 2 the
    // difference is negative and is raised to 0, giving an empty text.
    FFelder->SetValue(QString::fromLatin1(rec + 83, len));
    for (auto &d : FSafetyDist)
        d->SetValue(FFin->Z().Value());
}

void TItemPanel::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemBase::LoadFromIniPrim(Ini, Section);
    FDim->ReadIni(Ini, Section, QStringLiteral("Dim"));
    FOfs->ReadIni(Ini, Section, QStringLiteral("Ofs"));
    FFin->ReadIni(Ini, Section, QStringLiteral("Fin"));
    // The German key is the default for the English one, and the present text the default for the
    // German one. So the English key wins, and with neither the text stays.
    QString fields = Ini.ReadString(Section, QStringLiteral("Felder"), FFelder->Value());
    fields = Ini.ReadString(Section, QStringLiteral("Fields"), fields);
    FFelder->SetValue(fields);
    for (int i = 0; i < 6; ++i)
        FSafetyDist[size_t(i)]->ReadIni(Ini, Section, QStringLiteral("SafetyDist%1").arg(i));
    FUseFin[0] = Ini.ReadBool(Section, QStringLiteral("UseFinX"), FUseFin[0]);
    FUseFin[1] = Ini.ReadBool(Section, QStringLiteral("UseFinY"), FUseFin[1]);
    FUseFin[2] = Ini.ReadBool(Section, QStringLiteral("UseFinZ"), FUseFin[2]);
}

void TItemPanel::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemBase::SaveToIniPrim(Ini, Section);
    FDim->WriteIni(Ini, Section, QStringLiteral("Dim"));
    FOfs->WriteIni(Ini, Section, QStringLiteral("Ofs"));
    FFin->WriteIni(Ini, Section, QStringLiteral("Fin"));
    Ini.WriteString(Section, QStringLiteral("Fields"), FFelder->Value());
    for (int i = 0; i < 6; ++i)
        FSafetyDist[size_t(i)]->WriteIni(Ini, Section, QStringLiteral("SafetyDist%1").arg(i));
    Ini.WriteBool(Section, QStringLiteral("UseFinX"), FUseFin[0]);
    Ini.WriteBool(Section, QStringLiteral("UseFinY"), FUseFin[1]);
    Ini.WriteBool(Section, QStringLiteral("UseFinZ"), FUseFin[2]);
}

// ----- TItemPlatte --------------------------------------------------------------------------

namespace
{
QStringList DefaultComment()
{
    if (!GlbCfgPathes())
        return {};
    QByteArray bytes;
    // ReadFileContent answers with a message when it fails and with an empty text on success. A
    // missing or oversized comment file therefore simply gives no default comment.
    if (!ReadFileContent(QDir(GlbCfgPathes()->FullConfDir()).filePath(QStringLiteral("COMMENT.DEF")),
            cMaxTextFileSize, bytes)
             .isEmpty())
        return {};
    return QString::fromLatin1(bytes).split(QRegularExpression(QStringLiteral("\r?\n")));
}
} // namespace

TItemPlatte::TItemPlatte(TBaseObject *AParent)
    : TItemGruppe(AParent)
{
    FLayers = QStringList { QStringLiteral("Layer 1") };
    FComment = DefaultComment();
}

TItemPlatte::~TItemPlatte()
{
    // The handler goes first so that taking the workpiece apart reports nothing. The children go
    // before the panel because their extent is measured on it.
    FOnPanelChanged = nullptr;
    Elements().Clear();
    FPanel.reset();
}

TItemClass TItemPlatte::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemPlatte"), 16, 47, Make<TItemPlatte>, {},
        {}, QStringLiteral("Werkstück"), TItemGruppe::Class() };
    return &info;
}

void TItemPlatte::Accept(IInterface *Visitor)
{
    // A visitor that knows workpieces takes care of the whole itself. For others the panel is
    // visited here, before the children, since it is a separate member and not in the list of
    // children.
    if (auto *v = Supports<IItemPlatteVisitor>(Visitor)) {
        v->VisitItemPlatte(this);
        return;
    }
    if (auto *v = Supports<IItemVisitor>(Visitor); v && FPanel)
        v->VisitItem(FPanel.get());
    TItemGruppe::Accept(Visitor);
}

void TItemPlatte::RaisePanelChanged(TItemBase *Sender)
{
    if (FOnPanelChanged)
        FOnPanelChanged(Sender);
}

void TItemPlatte::HookPanel()
{
    if (!FPanel)
        return;
    // Has to be repeated for each new panel: it makes the workpiece its parent, passes its changes
    // to the panel handler and lets the workpiece evaluate its expressions.
    FPanel->SetParentItem(this);
    FPanel->SetOnChange([this](TBaseObject *) { RaisePanelChanged(FPanel.get()); });
    FPanel->SetOnEvaluate([this](IInterface *Sender, const QString &Expression, QVariant &Result) {
        DoEvaluate(Sender, Expression, Result);
    });
}

void TItemPlatte::SetPanel(std::unique_ptr<TItemPanel> Value)
{
    // The previous panel is destroyed. Null is allowed and leaves the workpiece without a panel;
    // the handler is then told with a null sender.
    InUpdate(*this, [&] {
        FPanel = std::move(Value);
        HookPanel();
        RaisePanelChanged(FPanel.get());
    });
}

std::unique_ptr<TItemPanel> TItemPlatte::TakePanel()
{
    // Ownership passes to the caller and the workpiece is left without a panel, so its dimensions
    // read as zero from here on.
    if (FPanel) {
        FPanel->SetOnChange(nullptr);
        FPanel->SetParentItem(nullptr);
    }
    return std::move(FPanel);
}

void TItemPlatte::SetComment(const QStringList &Value)
{
    if (Value == FComment)
        return;
    InUpdate(*this, [&] {
        FComment = Value;
        Changed();
    });
    RaisePanelChanged(FPanel.get());
}

void TItemPlatte::SetShortComment(const QString &V)
{
    // The short comment is the first line of the comment. The change is made in a copy so that
    // SetComment can still compare it with the old text.
    QStringList c = FComment;
    if (c.isEmpty())
        c.append(V);
    else
        c[0] = V;
    SetComment(c);
}

void TItemPlatte::SetMaterial(const QString &V)
{
    if (V == FPar.FMaterial)
        return;
    FPar.FMaterial = V;
    RaisePanelChanged(nullptr);
}

void TItemPlatte::SetGrainDirection(int V)
{
    if (V == FGrainDirection)
        return;
    FGrainDirection = V;
    RaisePanelChanged(nullptr);
}

void TItemPlatte::SetDefaultPath(const QString &V)
{
    if (V == FDefaultPath)
        return;
    // The full names have to be worked out while the old path is in force. A group stored as
    // "sub/g.ldf" under /docs becomes "g.ldf" when the path changes to /docs/sub; the file stays
    // the same and is not read again.
    std::vector<std::pair<TItemExternalGroup *, QString>> files;
    if (!FDefaultPath.isEmpty())
        for (TItemExternalGroup *group : ExternalGroupsOf(*this))
            if (!group->FileName().isEmpty())
                files.emplace_back(group, group->FullFileName());
    FDefaultPath = V;
    for (auto &[group, full] : files)
        group->FFileName = group->StoredName(full);
}

void TItemPlatte::SetSize(double AX, double AY, double AZ)
{
    InUpdate(*this, [&] {
        // A workpiece without a panel gets one first. The inner bracket joins the three dimensions
        // into a single change.
        if (!FPanel)
            SetPanel(std::make_unique<TItemPanel>());
        InUpdate(*FPanel, [&] { FPanel->Dim().SetAsVektor(TVektor { AX, AY, AZ }); });
    });
}

std::vector<int> TurnOriginCodes(const TVektor &Orientation)
{
    // The components hold axis numbers with a sign as floating point values, so they are rounded
    // before being compared.
    const auto r = [](Extended V) { return int(std::lround(double(V))); };
    std::vector<int> codes;
    TVektor o = Orientation;
    // Each code is recorded and at once applied to the local copy, so the next test already sees
    // its effect.
    const auto turn = [&](int Code) {
        codes.push_back(Code);
        o = TransformVektor(Code, o);
    };
    // Brings the axis numbered 1 into X by a quarter turn when it lies in Y or Z. Once Y has been
    // dealt with in the same way, 3 can just be in Z.
    if (std::abs(r(o.x)) != 1) {
        if (std::abs(r(o.y)) == 1)
            turn(r(o.y) >= 0 ? -3 : 3);
        else {
            EK_ASSERT(std::abs(r(o.z)) == 1);
            turn(r(o.z) >= 0 ? -2 : 2);
        }
    }
    EK_ASSERT(std::abs(r(o.x)) == 1);
    if (std::abs(r(o.y)) != 2) {
        EK_ASSERT(std::abs(r(o.z)) == 2);
        turn(r(o.z) >= 0 ? -1 : 1);
    }
    // What remains are signs, removed by one mirror per axis. An orientation of (1, -2, 3) needs
    // no turn and gives the single code 11; (1, 2, 3) gives an empty list.
    if (r(o.x) < 0)
        turn(12);
    if (r(o.y) < 0)
        turn(11);
    if (r(o.z) < 0)
        turn(13);
    return codes;
}

void TItemPlatte::TurnOrigin()
{
    InUpdate(*this, [&] {
        // The codes are worked out once, before the first turn, and this matters because
        // TurnAround changes FOrientation on the way.
        for (int code : TurnOriginCodes(FOrientation))
            TurnAround(code);
    });
}

TItemKontur *TItemPlatte::FindKontur(int Nr) const
{
    // Looks at the direct children only and returns the first contour with that number; a contour
    // inside a nested group is not found.
    for (int i = 0; i < Count(); ++i)
        if (auto *k = dynamic_cast<TItemKontur *>(Items(i)); k && k->Nr() == Nr)
            return k;
    return nullptr;
}

Extended TItemPlatte::GetMax(TBaseObject *, int Axis)
{
    // The extent of a workpiece is that of its panel, whoever asks; without a panel it is zero on
    // each axis.
    if (!FPanel)
        return 0;
    switch (Axis) {
    case 1:
        return FPanel->DX();
    case 2:
        return FPanel->DY();
    case 3:
        return FPanel->DZ();
    default:
        return 0;
    }
}

Extended TItemPlatte::GetPanelD(int Axis)
{
    return GetMax(this, Axis);
}

Extended TItemPlatte::GetPanel0(int Axis)
{
    if (!FPanel)
        return 0;
    return Axis == 1 ? FPanel->OX() : Axis == 2 ? FPanel->OY() : Axis == 3 ? FPanel->OZ() : 0;
}

int TItemPlatte::GetPosEdge(int Axis)
{
    return FPanel ? FPanel->GetPosEdge(Axis) : TItemGruppe::GetPosEdge(Axis);
}

void TItemPlatte::GetNeededVersion(int &V) const
{
    TItemGruppe::GetNeededVersion(V);
    // The panel is not among the children, so the base class misses it and its version has to be
    // added here.
    if (FPanel)
        V = std::max(V, FPanel->MaxVersion());
}

void TItemPlatte::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        // The panel is turned separately because the base class reaches just the children.
        // FOrientation records the turns so that TurnOrigin can undo them later.
        if (FPanel)
            FPanel->TurnAround(Code);
        TItemGruppe::TurnAround(Code);
        FOrientation = TransformVektor(Code, FOrientation);
    });
}

void TItemPlatte::Invalidate()
{
    if (FPanel)
        FPanel->Invalidate();
    TItemGruppe::Invalidate();
}

void TItemPlatte::EvaluateInvalidated(bool Resolve)
{
    // The panel is evaluated before the children, because their references are measured against
    // its dimensions.
    if (FPanel)
        FPanel->EvaluateInvalidated(Resolve);
    TItemGruppe::EvaluateInvalidated(Resolve);
}

// The panel's names come first; they are answered by the panel so that its ids and the
// group's never mix.
int TItemPlatte::IndexOfLocalVar(const QString &Name) const
{
    return TItemGruppe::IndexOfLocalVar(Name);
}

void TItemPlatte::GetLocalVarValue(int Id, QVariant &Value)
{
    TItemGruppe::GetLocalVarValue(Id, Value);
}

bool TItemPlatte::HasVariable(const QString &Name)
{
    // The panel's local names are asked first, here and in GetVariable, so they take precedence
    // over parameters of the same name.
    if (FPanel && FPanel->IndexOfLocalVar(Name) >= 0)
        return true;
    return TItemGruppe::HasVariable(Name);
}

void TItemPlatte::GetVariable(const QString &Name, QVariant &Value)
{
    if (FPanel && FPanel->IndexOfLocalVar(Name) >= 0) {
        FPanel->GetLocalVarValue(FPanel->IndexOfLocalVar(Name), Value);
        return;
    }
    TItemGruppe::GetVariable(Name, Value);
}

void TItemPlatte::GetStoreVersion(int &V) const
{
    TItemGruppe::GetStoreVersion(V);
    // The single layer a workpiece starts with needs no newer format; from the second on the list
    // must be stored, which version 50 introduced. The grain direction needs 63.
    if (FLayers.size() > 1)
        V = std::max(V, 50);
    if (FGrainDirection > 0)
        V = std::max(V, 63);
}

void TItemPlatte::LoadData(QIODevice &S, int V)
{
    // An old panel must not survive a load whose data contains none.
    FPanel.reset();
    TItemGruppe::LoadData(S, V);
    FPar.FNr = ReadStreamInteger(S);
    for (QString *t : { &FPar.FName, &FPar.FTyp, &FPar.FMaterial, &FPar.FPosNr, &FPar.FCoutedTop,
             &FPar.FCoutedDown })
        *t = ReadStreamAnsiString(S);
    std::unique_ptr<TItemBase> panel = ReadItemFromStream(S, nullptr);
    if (panel) {
        // The class is checked before ownership is released, so on an exception the item is still
        // owned and gets destroyed.
        auto *p = dynamic_cast<TItemPanel *>(panel.get());
        if (!p)
            throw InvalidCast();
        panel.release();
        FPanel.reset(p);
        HookPanel();
    }
    if (V > 40)
        FComment = ReadStreamStrings(S);
    if (V >= 50)
        FLayers = ReadStreamStrings(S);
    if (V > 62)
        FGrainDirection = ReadStreamInteger(S);
}

void TItemPlatte::StoreData(QIODevice &S, int V) const
{
    TItemGruppe::StoreData(S, V);
    WriteStreamInteger(S, FPar.FNr);
    for (const QString *t : { &FPar.FName, &FPar.FTyp, &FPar.FMaterial, &FPar.FPosNr,
             &FPar.FCoutedTop, &FPar.FCoutedDown })
        WriteStreamAnsiString(S, *t);
    WriteItemToStream(S, FPanel.get());
    if (V > 40)
        WriteStreamStrings(S, FComment);
    if (V >= 50)
        WriteStreamStrings(S, FLayers);
    if (V > 62)
        WriteStreamInteger(S, FGrainDirection);
}

void TItemPlatte::ReadData(TStreamer &Streamer, int Ver)
{
    // In the old records the workpiece's own fields and the panel stand before the group part, the
    // reverse of LoadData.
    Streamer.ReadBuffer(&FPar.FNr, 4);
    for (QString *t : { &FPar.FName, &FPar.FTyp, &FPar.FMaterial, &FPar.FPosNr, &FPar.FCoutedTop,
             &FPar.FCoutedDown })
        *t = Streamer.ReadString();
    std::unique_ptr<TItemBase> panel = Streamer.ReadItem(nullptr);
    if (panel) {
        auto *p = dynamic_cast<TItemPanel *>(panel.get());
        if (!p)
            throw InvalidCast();
        panel.release();
        FPanel.reset(p);
        HookPanel();
    }
    TItemGruppe::ReadData(Streamer, Ver);
}

TItemBase *TItemPlatte::DoInsertElement(std::unique_ptr<TItemBase> Item, int Before)
{
    // A panel inserted like any other element replaces the current panel and does not join the
    // children, so Before has no meaning for it. The item is released and wrapped anew to keep a
    // single owner.
    if (auto *panel = dynamic_cast<TItemPanel *>(Item.get())) {
        Item.release();
        SetPanel(std::unique_ptr<TItemPanel>(panel));
        return panel;
    }
    return TItemGruppe::DoInsertElement(std::move(Item), Before);
}

void TItemPlatte::ClearElements()
{
    // Besides the children this resets the descriptive data to that of a new workpiece; the panel
    // stays.
    TItemGruppe::ClearElements();
    FGrainDirection = 0;
    FPar.Clear();
    FLayers = QStringList { QStringLiteral("Layer 1") };
    FComment = DefaultComment();
    Changed();
}

void TItemPlatte::LayerChanged()
{
    TItemGruppe::LayerChanged();
    if (FPanel)
        FPanel->SetSelectedLayer(SelectedLayer());
}

// ----- TItemLoop ----------------------------------------------------------------------------

TItemLoop::TItemLoop(TBaseObject *AParent)
    : TItemGruppe(AParent)
{
    BeginUpdate();
    FInitialValue = std::make_unique<TExpDouble>(this);
    FFinalValue = std::make_unique<TExpDouble>(this);
    FStepValue = std::make_unique<TExpDouble>(this);
    FStepValue->SetValue(1);
    // The handlers are attached after the step has got its first value, so the constructor does
    // not run into ValueParamChanged.
    for (TExpDouble *p : { FInitialValue.get(), FFinalValue.get(), FStepValue.get() })
        p->SetOnChange([this](TBaseObject *) { ValueParamChanged(); });
    CancelChanged();
    EndUpdate();
}

TItemLoop::~TItemLoop() = default;

TItemClass TItemLoop::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemLoop"), 33, 55, Make<TItemLoop>,
        [](int) { return QStringLiteral("3.3.1"); }, {}, QStringLiteral("Wiederholung"),
        TItemGruppe::Class() };
    return &info;
}

void TItemLoop::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemLoopVisitor>(Visitor))
        v->VisitItemLoop(this);
    else
        TItemGruppe::Accept(Visitor);
}

void TItemLoop::ValueParamChanged()
{
    // The bounds must not change during a run, as the running pass would then no longer belong to
    // them. Outside a run the remembered pass is dropped.
    EK_ASSERT(!FInLoop);
    FPass.reset();
    Changed();
}

void TItemLoop::SetReversed(bool V)
{
    if (V == FReversed)
        return;
    FReversed = V;
    FPass.reset();
    Changed();
}

void TItemLoop::SetVariableName(const QString &V)
{
    if (V == FVariableName)
        return;
    FVariableName = V;
    Changed();
}

std::optional<double> TItemLoop::LoopValue() const
{
    // Without a running pass there is no value. Running from 0 to 10 by 5 in reverse, the start is
    // 10 and pass 1 gives 10 - 1 * 5 = 5.
    if (!FPass)
        return std::nullopt;
    const double n = double(*FPass);
    return FReversed ? FLoopStart - n * FLoopStep : FLoopStart + n * FLoopStep;
}

void TItemLoop::LoopStart()
{
    // FInLoop keeps the loop from being evaluated again while its children are; LoopFinish has to
    // follow on each way out, including exceptions.
    EK_ASSERT(!FInLoop);
    FInLoop = true;
}

void TItemLoop::LoopFinish()
{
    EK_ASSERT(FInLoop);
    FInLoop = false;
}

void TItemLoop::LoopReset()
{
    // Takes a copy of bounds and step for the run and has to be called before the first LoopNext.
    // In reverse the two bounds change places while the step keeps its sign; LoopValue subtracts
    // it instead.
    FPass.reset();
    FLoopStep = FStepValue->Value();
    FLoopStart = FReversed ? FFinalValue->Value() : FInitialValue->Value();
    FLoopEnd = FReversed ? FInitialValue->Value() : FFinalValue->Value();
}

// The n-th value is start + n * step, never a running sum, so a step that does not divide
// the range evenly gains or loses no pass through rounding; the end is compared with a
// tolerance of a billionth of the step for the same reason.
bool TItemLoop::LoopNext()
{
    bool more = false;
    if (!FPass) {
        FPass = 0;
        // The first pass takes place when the step is not practically zero and points from the
        // initial to the final value. Equal bounds, or a step in the wrong direction, make no pass
        // at all.
        const double span = FFinalValue->Value() - FInitialValue->Value();
        more = std::fabs(FLoopStep) >= 1e-12 && span != 0 && (FLoopStep > 0) == (span > 0);
    } else {
        // From 1 to 3 by 1, passes 0, 1 and 2 give 1, 2 and 3; pass 3 gives 4, lies beyond the end
        // plus tolerance and ends the loop.
        ++*FPass;
        const double v = *LoopValue();
        const double tol = std::fabs(FLoopStep) * 1e-9;
        if (!FReversed)
            more = FLoopStep > 0 ? v <= FLoopEnd + tol : v >= FLoopEnd - tol;
        else
            more = FLoopStep > 0 ? v >= FLoopEnd - tol : v <= FLoopEnd + tol;
        // Pass n is the (n+1)-th evaluation of the children.
        if (more && (*FPass + 1) * EnclosingPasses() > MaxPasses) {
            // The pass is dropped before the exception leaves, so the loop is not left looking as
            // if it were still running.
            FPass.reset();
            throw ELoopLimit(
                QStringLiteral("%1 (%2 von %3 bis %4, Schritt %5): mehr als %6 Durchläufe")
                    .arg(GetCaption(), FVariableName)
                    .arg(FLoopStart)
                    .arg(FLoopEnd)
                    .arg(FLoopStep)
                    .arg(MaxPasses));
        }
    }
    // Clearing the pass at the end makes a further call start a new run and lets LoopValue report
    // that there is no value.
    if (!more)
        FPass.reset();
    return more;
}

qint64 TItemLoop::EnclosingPasses() const
{
    // Multiplies the passes begun by the loops around this one: passes 4 and 2, counted from zero,
    // give 5 * 3 = 15. The product is capped just above the limit, so deep nesting cannot overflow
    // it.
    qint64 passes = 1;
    for (const TItemBase *p = ParentItem(); p; p = p->ParentItem())
        if (const auto *loop = dynamic_cast<const TItemLoop *>(p); loop && loop->FPass)
            passes = std::min(passes * (*loop->FPass + 1), MaxPasses + 1);
    return passes;
}

bool TItemLoop::IsLoopVariable(const QString &Name) const
{
    return Name.compare(FVariableName, Qt::CaseInsensitive) == 0;
}

bool TItemLoop::HasVariable(const QString &Name)
{
    return IsLoopVariable(Name) || TItemGruppe::HasVariable(Name);
}

void TItemLoop::GetVariable(const QString &Name, QVariant &Value)
{
    if (!IsLoopVariable(Name)) {
        TItemGruppe::GetVariable(Name, Value);
        return;
    }
    // Within a pass this is the current value. In a run between passes it is the start of the run,
    // and outside a run the value the loop would begin with.
    if (const auto v = LoopValue())
        Value = *v;
    else if (FInLoop)
        Value = FLoopStart;
    else
        Value = FReversed ? FFinalValue->Value() : FInitialValue->Value();
}

void TItemLoop::EvaluateAll(bool Resolve)
{
    // During a run the loop drives the evaluation of its children itself, so a call from outside
    // must not start a second one.
    if (!FInLoop)
        TItemGruppe::EvaluateAll(Resolve);
}

// Every pass flags the loop's items afresh: their values depend on the loop variable.
void TItemLoop::EvaluateInvalidated(bool Resolve)
{
    if (FInLoop)
        return;
    // The number of original children is fixed before the run, because copies are appended to the
    // same list while it goes on.
    const int templates = Count();
    LoopStart();
    try {
        if (Resolve) {
            // A loop beyond the pass limit must fail before it has copied anything.
            LoopReset();
            while (LoopNext()) {
            }
        }
        // Starts over, since the counting run above has used up the passes.
        LoopReset();
        while (LoopNext()) {
            Invalidate();
            // Without resolving, the children are evaluated in place once per pass and nothing is
            // copied.
            if (!Resolve) {
                for (int i = 0; i < Count(); ++i)
                    Items(i)->EvaluateInvalidated(false);
                continue;
            }
            auto *parent = dynamic_cast<TItemBaseList *>(ParentItem());
            for (int i = 0; i < templates; ++i) {
                // The copy is first added to the loop, so its expressions find the loop variable
                // with the value of this pass. Once evaluated it moves to the parent: two children
                // and three passes leave six items there, in the order of the passes.
                TItemBase *copy = AddElement(Clone(*Items(i)));
                copy->EvaluateAll(true);
                if (parent)
                    parent->AddElement(ExtractElement(copy));
            }
        }
        // The originals still stand at the front of the list, so removing the first element that
        // many times leaves just the copies that had no parent to go to.
        if (Resolve)
            for (int i = 0; i < templates && Count() > 0; ++i)
                ExtractElement(First()).reset();
    } catch (...) {
        // The run has to be closed before the exception goes on, or the loop would ignore later
        // evaluations.
        LoopFinish();
        throw;
    }
    LoopFinish();
    // The children still hold the values of the last pass. They are invalidated and evaluated once
    // more, now with the value the loop variable has outside a run.
    Invalidate();
    TItemGruppe::EvaluateInvalidated(Resolve);
}

void TItemLoop::LoadData(QIODevice &S, int V)
{
    TItemGruppe::LoadData(S, V);
    FVariableName = ReadStreamAnsiString(S);
    FInitialValue->Load(S);
    FFinalValue->Load(S);
    FStepValue->Load(S);
    FReversed = ReadStreamBoolean(S);
    // A pass remembered from before the load has no meaning for the new bounds.
    FPass.reset();
}

void TItemLoop::StoreData(QIODevice &S, int V) const
{
    TItemGruppe::StoreData(S, V);
    WriteStreamAnsiString(S, FVariableName);
    FInitialValue->Store(S);
    FFinalValue->Store(S);
    FStepValue->Store(S);
    WriteStreamBoolean(S, FReversed);
}

void TItemLoop::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemGruppe::LoadFromIniPrim(Ini, Section);
    FVariableName = Ini.ReadString(Section, QStringLiteral("VariableName"), FVariableName);
    FInitialValue->ReadIni(Ini, Section, QStringLiteral("InitialValue"));
    FFinalValue->ReadIni(Ini, Section, QStringLiteral("FinalValue"));
    FStepValue->ReadIni(Ini, Section, QStringLiteral("StepValue"));
    // Goes through the setter so that a remembered pass is dropped if the direction changes.
    SetReversed(Ini.ReadBool(Section, QStringLiteral("Reversed"), FReversed));
}

void TItemLoop::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemGruppe::SaveToIniPrim(Ini, Section);
    Ini.WriteString(Section, QStringLiteral("VariableName"), FVariableName);
    FInitialValue->WriteIni(Ini, Section, QStringLiteral("InitialValue"));
    FFinalValue->WriteIni(Ini, Section, QStringLiteral("FinalValue"));
    FStepValue->WriteIni(Ini, Section, QStringLiteral("StepValue"));
    Ini.WriteBool(Section, QStringLiteral("Reversed"), FReversed);
}

// ----- TItemExternalGroup -------------------------------------------------------------------

bool ConfirmExternalPath(const QString &FullName)
{
    // With a handler the user decides. Without one, as in a tool that has nobody to ask, the name
    // is logged and the answer is yes.
    if (PathConfirm())
        return PathConfirm()(FullName);
    qWarning("Datei ausserhalb ihres Ordners: %s", qUtf8Printable(FullName));
    return true;
}

void SetExternalPathConfirm(TExternalPathConfirm Handler)
{
    PathConfirm() = std::move(Handler);
}

const TExternalPathConfirm &ExternalPathConfirm()
{
    return PathConfirm();
}

void SetRequestGroupFileName(TRequestGroupFileName Handler)
{
    RequestGroupFile() = std::move(Handler);
}

TItemExternalGroup::TItemExternalGroup(TBaseObject *AParent)
    : TItemGruppe(AParent)
{
}

TItemExternalGroup::TItemExternalGroup(TBaseObject *AParent, const QString &FileName)
    : TItemGruppe(AParent)
{
    // Setting the name also reads the file, so constructing the group can throw when the file is
    // refused.
    SetFileName(FileName);
}

TItemExternalGroup::~TItemExternalGroup() = default;

TItemClass TItemExternalGroup::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemExternalGroup"), 41, 59,
        Make<TItemExternalGroup>, {}, {}, QStringLiteral("Externe Gruppe"), TItemGruppe::Class() };
    return &info;
}

void TItemExternalGroup::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemExternalGroupVisitor>(Visitor))
        v->VisitItemExternalGroup(this);
    else
        TItemGruppe::Accept(Visitor);
}

// Stored names may use "\" and are kept relative to the default path where they lie
// below it.
QString TItemExternalGroup::StoredName(const QString &Name) const
{
    return RelativePath(GetDefaultPath(), StoredToNativePath(Name));
}

QString TItemExternalGroup::FullFileName() const
{
    return GroupFileIn(GetDefaultPath(), FFileName);
}

bool TItemExternalGroup::IsSameFileName(const QString &Name) const
{
    // Name has to be a full path, as the group's own name is resolved before comparing. A group
    // without a file matches nothing.
    const QString mine = FullFileName();
    return !mine.isEmpty()
        && QDir::cleanPath(mine).compare(QDir::cleanPath(Name), Qt::CaseInsensitive) == 0;
}

bool TItemExternalGroup::CanReloadFile(const QString &Name) const
{
    return !Name.isEmpty() && QFileInfo::exists(Name);
}

bool TItemExternalGroup::RequestFileName(QString &Name)
{
    // Without a handler there is nobody to ask, and the answer is the same as for a cancelled
    // request.
    return RequestGroupFile() ? RequestGroupFile()(Name) : false;
}

void TItemExternalGroup::SetFileName(const QString &Value)
{
    // The comparison uses the stored form, so the absolute and the relative spelling of the same
    // file do not cause a reload.
    const QString name = StoredName(Value);
    if (name == FFileName)
        return;
    const QString old = FFileName;
    // Set before the checks because FullFileName resolves the member; each way of failing below
    // has to put the old name back.
    FFileName = name;
    const QString full = FullFileName();
    // A file that an enclosing group already reads would contain itself, so it is refused before
    // anything is read.
    for (TItemBase *p = ParentItem(); p; p = p->ParentItem())
        if (auto *g = dynamic_cast<TItemExternalGroup *>(p); g && g->IsSameFileName(full)) {
            FFileName = old;
            throw EExternalFile();
        }
    // A file refused keeps the name the group had.
    try {
        ReloadFile();
    } catch (...) {
        FFileName = old;
        throw;
    }
}

void TItemExternalGroup::SetAutoReload(bool V)
{
    if (V == FAutoReload)
        return;
    FAutoReload = V;
    if (V)
        ReloadFile();
}

void TItemExternalGroup::ReloadFile()
{
    // Reading is put off in two cases. In an update bracket DoChange does it at the end; while
    // stored children of an external group are being loaded, ReloadWaitingIn does it once it is
    // clear that those children are kept.
    if (IsUpdating()) {
        FNeedsReload = true;
        return;
    }
    if (GroupFileReading().StoredChildren > 0) {
        FReloadWaiting = true;
        return;
    }
    DoReloadFile();
}

void TItemExternalGroup::ReloadWaitingIn(TItemBaseList &List)
{
    for (int i = 0; i < List.Count(); ++i) {
        auto *list = dynamic_cast<TItemBaseList *>(List.Items(i));
        if (!list)
            continue;
        // A group whose file replaced its children read them with their own groups.
        if (auto *group = dynamic_cast<TItemExternalGroup *>(list))
            if (group->FReloadWaiting) {
                // Cleared before the attempt, so a file that cannot be read is not tried again by
                // the next walk. After a failure the stored children remain, and the groups among
                // them get their turn below.
                group->FReloadWaiting = false;
                if (group->DoReloadFile())
                    continue;
            }
        ReloadWaitingIn(*list);
    }
}

void TItemExternalGroup::ReloadWaitingChildren()
{
    // Inside another external group's stored children it is still open whether they will be
    // replaced, so nothing is read before the outermost group has decided.
    if (GroupFileReading().StoredChildren == 0)
        ReloadWaitingIn(*this);
}

TStoredExternalChildren::TStoredExternalChildren()
{
    // A counter and not a flag, because external groups can be stored inside one another and the
    // inner one must not end the state of the outer.
    ++GroupFileReading().StoredChildren;
}

TStoredExternalChildren::~TStoredExternalChildren()
{
    --GroupFileReading().StoredChildren;
}

QString TItemExternalGroup::GetDefaultPath() const
{
    // A group read from a file before it has a parent resolves against that file's folder.
    if (!ParentItem() && !LoadingFiles().isEmpty())
        return QFileInfo(LoadingFiles().last()).absolutePath();
    return TItemGruppe::GetDefaultPath();
}

TDocumentFileScope::TDocumentFileScope(const QString &FileName)
{
    // An outer load that is already running keeps its counters. A file that is already the
    // innermost one is not entered twice, and FEntered tells the destructor whether there is an
    // entry to remove.
    BeginLoadCounting();
    const QString file = QFileInfo(FileName).absoluteFilePath();
    QStringList &files = LoadingFiles();
    if (!files.isEmpty() && IsSameFile(files.last(), file))
        return;
    files.append(file);
    FEntered = true;
}

TDocumentFileScope::~TDocumentFileScope()
{
    if (FEntered)
        LoadingFiles().removeLast();
    // Follows the removal, because EndLoad lets the files go just when the list is empty.
    EndLoad();
}

bool TItemExternalGroup::DoReloadFile()
{
    // Returns true when the children were replaced from the file. With false the stored children
    // remain, and LoadData then lets the groups among them read their files.
    const QString full = FullFileName();
    if (!CanReloadFile(full)) {
        // Named wherever the group is shown or machined: its content is missing.
        FMissingFile = full;
        return false;
    }
    FMissingFile.clear();
    // A name that is absolute or leaves the document's folder is read only when the user
    // allows it; without anyone to ask it is read and reported.
    const QString base = QDir::cleanPath(GetDefaultPath());
    const QString stored = StoredToNativePath(FFileName);
    // Outside means an absolute name, no folder to compare with, or a resolved path that leaves
    // the folder through "..". The slash after the base matters: without it /docs2/a.ldf would
    // pass as lying below /docs.
    const bool outside = !IsRelativePath(stored) || base.isEmpty()
        || !QDir::cleanPath(full).startsWith(base + QLatin1Char('/'), Qt::CaseInsensitive);
    if (outside) {
        if (PathConfirm()) {
            if (!PathConfirm()(full))
                return false;
        } else {
            qWarning("Externe Gruppe ausserhalb des Dokumentordners: %s", qUtf8Printable(full));
        }
    }
    // A group added on its own (in the editor) is one load; it counts what the rest of
    // its document holds from group files, as reading the document again will.
    TGroupFileReading &reading = GroupFileReading();
    // Has to be called before this file is entered in the list, since an empty list is what marks
    // the beginning of a load.
    const bool ownLoad = BeginLoadCounting();
    if (ownLoad)
        reading.Items = ExternalItemsBeside(*this, this);
    // Runs on each way out, including the exceptions below. The files read so far are let go then,
    // so nothing may be kept from them except the copy.
    const auto endLoad = qScopeGuard([ownLoad] {
        if (ownLoad)
            EndLoad();
    });
    // Checked here outside the calculation, where the exception reaches the caller; inside, a file
    // leading back to itself is passed over.
    CheckGroupFileRead(full);
    // The groups inside a file that read their own files (they keep none of it in the
    // copy: each copy's groups take theirs from the files read already, so a copy costs
    // the file's own items, not the whole expansion).
    const auto reads = [](const TItemExternalGroup &Inner) {
        // A group whose file was not found, or that does not reload, keeps its stored children, as
        // they are the only content it has.
        return Inner.FAutoReload && Inner.FMissingFile.isEmpty() && !Inner.FFileName.isEmpty();
    };
    // A group file as it was read once per load, those groups emptied; null when it reads
    // no items. The caller has entered the file's level.
    const auto readFile = [&reading, &reads](const QString &File) -> const TItemBase * {
        auto read = reading.Read.find(File);
        if (read == reading.Read.end()) {
            std::unique_ptr<TItemBase> loaded;
            // A file of an unknown version counts as one that gives no items, and the empty result
            // is remembered. Other errors pass on to the caller.
            try {
                loaded = TItemBase::LoadFromFile(File);
            } catch (const EInvalidFileVersion &) {
            }
            if (loaded) {
                // Empties the groups that will read their own files and does not descend into
                // them; lists of another kind are searched through.
                const std::function<void(TItemBase &)> strip = [&strip, &reads](TItemBase &Item) {
                    auto *list = dynamic_cast<TItemBaseList *>(&Item);
                    if (!list)
                        return;
                    for (int i = 0; i < list->Count(); ++i) {
                        auto *inner = dynamic_cast<TItemExternalGroup *>(list->Items(i));
                        if (inner && reads(*inner))
                            inner->Clear();
                        else
                            strip(*list->Items(i));
                    }
                };
                strip(*loaded);
            }
            read = reading.Read.emplace(File, std::move(loaded)).first;
        }
        return read->second.get();
    };
    // What the copy will hold with what its groups read, at any depth, counted from the
    // files (each read once) before any copy is made: a few files that each name the next
    // many times are refused at once, naming the chain down to where the count passed the
    // bound, instead of after the tens of thousands of copies within it. The groups of a
    // copy resolve their names where this group does.
    const QString folder = GetDefaultPath();
    const std::function<qint64(const QString &)> expansion = [&](const QString &File) -> qint64 {
        // Each file is added up once. If A has 3 own items, two of them groups naming B with 100
        // items, the result is 3 + 2 * 100 = 203, while B itself is read and counted a single
        // time.
        if (const auto known = reading.Expanded.find(File); known != reading.Expanded.end())
            return known->second;
        CheckGroupFileRead(File);
        // The level is entered so that a file further down which names this one is recognised as a
        // cycle and the chain in a message is complete.
        const TGroupFileLevel level(File);
        const auto *list = dynamic_cast<const TItemBaseList *>(readFile(File));
        qint64 count = list ? OwnItemCount(*list) : 0;
        const std::function<void(const TItemBaseList &)> walk = [&](const TItemBaseList &List) {
            for (int i = 0; i < List.Count(); ++i) {
                const TItemBase *inner = List.Items(i);
                if (const auto *group = dynamic_cast<const TItemExternalGroup *>(inner); group && reads(*group)) {
                    const QString file = GroupFileIn(folder, group->FFileName);
                    try {
                        if (QFileInfo::exists(file))
                            count += expansion(file);
                    } catch (const EExternalGroupLimit &) {
                        throw;
                    } catch (const Exception &) {
                        // A file that does not read (or leads back): told where the copy
                        // reads it, as before.
                    }
                } else if (const auto *nested = dynamic_cast<const TItemBaseList *>(inner)) {
                    walk(*nested);
                }
                // Tested after each item and not at the end, so the calculation stops as soon as
                // the bound is passed, while the list of open files still shows the way there.
                if (reading.Items + count > cMaxDocumentItems)
                    throw EExternalGroupLimit(QStringLiteral("Externe Gruppen lesen aus ihren Dateien %1: %2")
                                                  .arg(DocumentItemsTooManyText(), ChainText(LoadingFiles())));
            }
        };
        if (list)
            walk(*list);
        reading.Expanded.emplace(File, count);
        return count;
    };
    if (reading.Items + expansion(full) > cMaxDocumentItems)
        throw EExternalGroupLimit(QStringLiteral("Externe Gruppen lesen aus ihren Dateien %1: %2")
                                      .arg(DocumentItemsTooManyText(), ChainText(LoadingFiles() + QStringList { full })));
    std::unique_ptr<TItemBase> item;
    QStringList chain;
    {
        // The file stays entered while the copy is made: groups inside the copy that have no
        // parent yet resolve their names against its folder, and a file leading back to it is
        // detected.
        const TGroupFileLevel level(full);
        // Copied because the list loses this file at the end of the block, while the message
        // further down still has to name it.
        chain = LoadingFiles();
        const TItemBase *read = readFile(full);
        if (!read)
            return false;
        // Each group takes its own copy; the groups inside it take theirs from the files
        // read already.
        item = Clone(*read);
    }
    auto *group = dynamic_cast<TItemGruppe *>(item.get());
    if (!group)
        return false;
    // The groups inside the copy have added their items while it was made, so just the file's own
    // items are added here.
    reading.Items += OwnItemCount(*group);
    if (reading.Items > cMaxDocumentItems)
        throw EExternalGroupLimit(QStringLiteral("Externe Gruppen lesen aus ihren Dateien %1: %2")
                                      .arg(DocumentItemsTooManyText(), ChainText(chain)));
    // Everything that can fail or be refused has been settled by now, so the old children are
    // given up last. Variables and children of the file then take their place in one change.
    InUpdate(*this, [&] {
        Clear();
        ParamVariables().AppendFrom(group->ParamVariables());
        AppendList(*group);
        for (int i = 0; i < Count(); ++i)
            Items(i)->Invalidate();
        // The file holds its content unturned. The new children go through the turns this group
        // has had, directly and not through the group, so FOrientation stays as it is.
        for (int code : TurnOriginCodes(FOrientation))
            for (int i = 0; i < Count(); ++i)
                Items(i)->TurnAround(code);
        Changed();
    });
    FNeedsReload = false;
    return true;
}

void TItemExternalGroup::EvaluateInvalidated(bool Resolve)
{
    // Resolving and storing the name again brings it into the form relative to the present folder
    // and adds the extension of the file that was found.
    if (!FFileName.isEmpty())
        FFileName = StoredName(FullFileName());
    TItemGruppe::EvaluateInvalidated(Resolve);
}

void TItemExternalGroup::DoChange()
{
    if (FNeedsReload) {
        // Cleared before reading, because the reload reports a change of its own that leads back
        // here and would otherwise start the reload again.
        FNeedsReload = false;
        ReloadFile();
    }
    TItemGruppe::DoChange();
}

QString TItemExternalGroup::GetDefaultCaption() const
{
    const QString base = QFileInfo(StoredToNativePath(FFileName)).completeBaseName();
    // The caption names the missing file, so a group whose content could not be read does not look
    // like an empty one.
    if (!FMissingFile.isEmpty())
        return QCoreApplication::translate("TItemExternalGroup", "%1 (Datei nicht gefunden: %2)")
            .arg(base, FMissingFile);
    return base.isEmpty() ? TItemGruppe::GetDefaultCaption() : base;
}

void TItemExternalGroup::TurnAround(int Code)
{
    TItemGruppe::TurnAround(Code);
    // Uses the opposite code to the workpiece: there the orientation serves to turn everything
    // back, here it yields the turns that bring freshly read children to where the group is now.
    FOrientation = TransformVektor(-Code, FOrientation);
}

QString TItemExternalGroup::FileNameFor(const QString &Folder) const
{
    return FFileName.isEmpty() ? QString() : RelativePath(Folder, FullFileName());
}

void TItemExternalGroup::ParentItemChanging()
{
    // The folder that names are relative to can depend on the parent, so the full name is taken
    // while the old parent still applies. ParentItemChanged stores it again relative to the new
    // one.
    FLastFullName = FFileName.isEmpty() ? QString() : FullFileName();
}

void TItemExternalGroup::ParentItemChanged()
{
    if (!FLastFullName.isEmpty())
        FFileName = StoredName(FLastFullName);
    FLastFullName.clear();
}

void TItemExternalGroup::GetStoreVersion(int &V) const
{
    TItemGruppe::GetStoreVersion(V);
    if (FAutoReload)
        V = std::max(V, 60);
}

void TItemExternalGroup::LoadData(QIODevice &S, int V)
{
    {
        // The block ends before the group reads its own file. While the object exists, groups
        // among the stored children merely note that they are waiting, so nothing is read for
        // children that may be replaced a moment later.
        const TStoredExternalChildren children;
        TItemGruppe::LoadData(S, V);
    }
    if (V > 58) {
        FOrientation = ReadVektorExt(S);
        FFileName = ReadStreamAnsiString(S);
    }
    // The byte exists from version 60 on; the order of the condition keeps it from being read out
    // of older data.
    FAutoReload = V >= 60 && ReadStreamBoolean(S);
    // Read at once, not deferred to the end of the load's bracket: a chain of files that
    // leads back to itself is found while it is being read. A group stored inside another
    // waits for that one's decision.
    if (FAutoReload && GroupFileReading().StoredChildren > 0) {
        FReloadWaiting = true;
        return;
    }
    // The stored children stay when the group does not reload or its file gives nothing. Then the
    // groups among them may read theirs.
    if (!FAutoReload || !DoReloadFile())
        ReloadWaitingChildren();
}

void TItemExternalGroup::StoreData(QIODevice &S, int V) const
{
    TItemGruppe::StoreData(S, V);
    if (V >= 59) {
        WriteVektorExt(S, FOrientation);
        WriteStreamAnsiString(S, FFileName);
    }
    if (V >= 60)
        WriteStreamBoolean(S, FAutoReload);
}

void TItemExternalGroup::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemGruppe::LoadFromIniPrim(Ini, Section);
    // Switched off first so that SetAutoReload sees a change and reads the file, which happens
    // after the name is set. A missing key counts as switched on.
    FAutoReload = false;
    const bool reload = Ini.ReadBool(Section, QStringLiteral("AutoReload"), true);
    const QString name = Ini.ReadString(Section, QStringLiteral("FileName"), QString());
    FFileName = StoredName(name);
    SetAutoReload(reload);
}

void TItemExternalGroup::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemGruppe::SaveToIniPrim(Ini, Section);
    Ini.WriteBool(Section, QStringLiteral("AutoReload"), FAutoReload);
    Ini.WriteString(Section, QStringLiteral("FileName"), FFileName);
}

namespace
{

void CollectExternalGroups(TItemBase &Item, std::vector<TItemExternalGroup *> &Found)
{
    // A group is listed before its content, and the search goes on inside it, so external groups
    // nested in one another are found as well. The item it starts from is included.
    if (auto *group = dynamic_cast<TItemExternalGroup *>(&Item))
        Found.push_back(group);
    if (auto *list = dynamic_cast<TItemBaseList *>(&Item))
        for (int i = 0; i < list->Count(); ++i)
            CollectExternalGroups(*list->Items(i), Found);
}

} // namespace

std::vector<TItemExternalGroup *> ExternalGroupsOf(TItemBase &Root)
{
    std::vector<TItemExternalGroup *> found;
    CollectExternalGroups(Root, found);
    return found;
}

TGroupFileNamesFor::TGroupFileNamesFor(TItemBase &Root, const QString &Folder)
{
    // Rewrites the names for a document written to another folder without reading any file. The
    // old names are kept for the destructor, so the groups found here have to outlive this object.
    for (TItemExternalGroup *group : ExternalGroupsOf(Root)) {
        if (group->FFileName.isEmpty())
            continue;
        FKept.emplace_back(group, group->FFileName);
        group->FFileName = group->FileNameFor(Folder);
    }
}

TGroupFileNamesFor::~TGroupFileNamesFor()
{
    for (auto &[group, name] : FKept)
        group->FFileName = name;
}

// ----- TCheckFileNameVisitor ----------------------------------------------------------------

bool TCheckFileNameVisitor::IsExternalFileName(const QString &FileName, TItemBase *Item)
{
    // Name and result are set anew for each question, so one visitor can be used repeatedly.
    // During the visit the result can just turn true, so a later group that does not match does
    // not undo it.
    FFileName = FileName;
    FResult = false;
    if (Item)
        VisitItem(Item);
    return FResult;
}

void TCheckFileNameVisitor::VisitItemExternalGroup(TItemExternalGroup *Item)
{
    if (Item->IsSameFileName(FFileName))
        FResult = true;
}

// ----- Registration -------------------------------------------------------------------------

void RegisterGroupItemTypes()
{
    // The static value makes the registration run once, however often the function is called.
    static const bool done = [] {
        TItemRegistry &r = ItemRegistry();
        r.RegisterItem(0, TItemPanel::Class());
        r.RegisterItem(0, TItemGruppe::Class());
        r.RegisterItem(0, TItemKontur::Class());
        r.RegisterItem(0, TItemPlatte::Class());
        r.RegisterItem(0, TItemLoop::Class());
        r.RegisterItem(0, TItemExternalGroup::Class());
        return true;
    }();
    (void)done;
}
