#include "Common/OvZelvDocVariables.h"
#include "Common/OvFileRead.h"

#include "Common/EkCodePage.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvFileSave.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QLocale>

namespace
{

std::shared_ptr<IVariablesFactory> &FactoryRef()
{
    static std::shared_ptr<IVariablesFactory> Factory;
    return Factory;
}

std::vector<std::pair<QString, QString>> &UnitDefinitionsRef()
{
    static std::vector<std::pair<QString, QString>> Definitions;
    return Definitions;
}

QChar UserDecimalPoint()
{
    const QString Point = QLocale().decimalPoint();
    return Point.isEmpty() ? QLatin1Char('.') : Point.at(0);
}

// A complete number text in the given locale (no group separators; a digit required,
// so that names such as "inf" stay names).
bool ReadNumber(const QLocale &Locale, const QString &Text, double &Value)
{
    bool HasDigit = false;
    for (const QChar C : Text)
        if (C.isDigit()) {
            HasDigit = true;
            break;
        }
    if (!HasDigit)
        return false;
    QLocale L = Locale;
    L.setNumberOptions(QLocale::RejectGroupSeparator);
    bool Ok = false;
    Value = L.toDouble(Text.trimmed(), &Ok);
    return Ok;
}

// The display text of a value: floats with at most six decimals in the user's format.
QString ValueDisplayText(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatFloatPattern(QStringLiteral("0.######"), Value.toDouble(), UserDecimalPoint());
    default:
        return VariantToInvariantText(Value);
    }
}

bool IsControlOrBlank(QChar C)
{
    return C.unicode() <= u' ';
}

bool IsAscii(QStringView Text)
{
    for (const QChar C : Text)
        if (C.unicode() >= 0x80)
            return false;
    return true;
}

// Whether Key (a normalised name) is the key of the ASCII name Name (already trimmed),
// compared without building the key.
bool IsKeyOfAscii(const QString &Key, QStringView Name)
{
    const qsizetype N = Name.size();
    if (Key.size() != N)
        return false;
    for (qsizetype I = 0; I < N; ++I) {
        char16_t C = Name[I].unicode();
        if (C >= u'a' && C <= u'z')
            C = char16_t(C - 32);
        if (C != Key[I].unicode())
            return false;
    }
    return true;
}

// The hash of a key (FNV-1a of its UTF-16 units); for an ASCII name the same as of its
// key, computed in place.
std::size_t KeyHash(QStringView Key, bool UpperAscii)
{
    std::size_t H = 1469598103934665603ull;
    for (const QChar Ch : Key) {
        char16_t C = Ch.unicode();
        if (UpperAscii && C >= u'a' && C <= u'z')
            C = char16_t(C - 32);
        H ^= C;
        H *= 1099511628211ull;
    }
    return H;
}

quint64 &UnitDefinitionsGenerationRef()
{
    static quint64 Generation = 0;
    return Generation;
}

} // namespace

std::shared_ptr<IVariablesFactory> VariablesFactory()
{
    return FactoryRef();
}

void SetVariablesFactory(std::shared_ptr<IVariablesFactory> Factory)
{
    FactoryRef() = std::move(Factory);
}

// ----- Exceptions -------------------------------------------------------------------------

ECircularVariableReference::ECircularVariableReference(
    const QString &VarName, const QString &VarExpression)
    : EVariableException(
        QStringLiteral("Circular Variable Reference: %1 = \"%2\"").arg(VarName, VarExpression))
    , FVarExpression(VarExpression)
    , FVarName(VarName)
{
}

EVariableNotFound::EVariableNotFound(const QString &VarName)
    : EVariableException(QStringLiteral("Variable \"%1\" not found").arg(VarName))
    , FVarName(VarName)
{
}

// ----- Evaluation of a text -----------------------------------------------------------------

QString VariantToInvariantText(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QLocale::c().toString(Value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return Value.toString();
    }
}

QVariant EvaluateExpression(IInterface *Sender, const QString &Text, IEvaluator *Evaluator, QString *Error)
{
    if (Error)
        Error->clear();
    if (Text.isEmpty())
        return QVariant(int(0));
    double Number = 0;
    if (ReadNumber(QLocale(), Text, Number) || ReadNumber(QLocale::c(), Text, Number))
        return QVariant(Number);
    if (!Evaluator)
        return QVariant(Text);
    QVariant Value;
    try {
        Evaluator->Evaluate(Sender, Text, Value);
    } catch (const std::exception &E) {
        Value = QVariant(Text);
        if (Error)
            *Error = QString::fromLocal8Bit(E.what());
        return Value;
    }
    if (Error) {
        // A context absorbs the failures of its evaluations and keeps the last one.
        IEvaluator *Context = Evaluator;
        if (const auto *List = dynamic_cast<const TVariableList *>(Context))
            Context = List->Evaluator();
        if (const auto *Variables = dynamic_cast<const TVariables *>(Context))
            *Error = Variables->LastError();
    }
    return Value;
}

// ----- TVariable ----------------------------------------------------------------------------

TVariable::TVariable() = default;

TVariable::TVariable(
    const QString &VarName, const QString &VarExpression, const QString &VarComment)
    : FComment(VarComment)
    , FExpression(VarExpression)
    , FName(VarName)
{
}

TVariable::TVariable(const TVariable *Source)
{
    EK_ASSERT(Source != nullptr);
    FName = Source->FName;
    FExpression = Source->FExpression;
    FValue = Source->FValue;
    FValueHint = Source->FValueHint;
    FComment = Source->FComment;
}

TVariable::~TVariable()
{
    if (FNotifier) {
        FNotifier->IterateClients([this](IInterface *Client) {
            if (auto *Listener = Supports<IDeleteListener>(Client))
                Listener->ObjectDeleted(this);
        });
    }
}

TInterfaceNotifier &TVariable::Notifier()
{
    if (!FNotifier)
        FNotifier = std::make_unique<TInterfaceNotifier>(nullptr, QStringLiteral("TVariable"));
    return *FNotifier;
}

void TVariable::DeregisterNotify(IInterface *Value)
{
    if (FNotifier)
        FNotifier->RemoveClient(Value);
}

void TVariable::EndUpdate()
{
    if (FUpdateCnt > 0 && --FUpdateCnt == 0)
        NotifyChanges();
}

void TVariable::Changed()
{
    if (FUpdateCnt == 0)
        NotifyChanges();
}

void TVariable::NotifyChanges()
{
    if (!FNotifier || FNotifier->ClientCount() == 0) {
        FCaptionChanged = FExpressionChanged = FValueChanged = FCommentChanged = false;
        return;
    }
    if (FCaptionChanged) {
        FCaptionChanged = false;
        FNotifier->IterateClients([this](IInterface *Client) {
            if (auto *Listener = Supports<ICaptionListener>(Client))
                Listener->CaptionChanged(this);
        });
    }
    if (FExpressionChanged) {
        FExpressionChanged = false;
        FNotifier->IterateClients([this](IInterface *Client) {
            if (auto *Listener = Supports<IExpressionListener>(Client))
                Listener->ExpressionChanged(this);
        });
    }
    if (FValueChanged) {
        FValueChanged = false;
        FNotifier->IterateClients([this](IInterface *Client) {
            if (auto *Listener = Supports<IValueListener>(Client))
                Listener->ValueChanged(this);
        });
    }
    if (FCommentChanged) {
        FCommentChanged = false;
        FNotifier->IterateClients([this](IInterface *Client) {
            if (auto *Listener = Supports<ICommentListener>(Client))
                Listener->CommentChanged(this);
        });
    }
}

void TVariable::SetName(const QString &Value)
{
    if (Value == FName)
        return;
    FName = Value;
    FCaptionChanged = true;
    Changed();
}

void TVariable::SetComment(const QString &Value)
{
    if (Value == FComment)
        return;
    FComment = Value;
    FCommentChanged = true;
    Changed();
}

void TVariable::SetExpression(const QString &Value)
{
    if (Value == FExpression)
        return;
    FExpression = Value;
    FValue = QVariant();
    FValueHint.clear();
    FExpressionChanged = true;
    FValueChanged = true;
    Changed();
}

QString TVariable::EditExpression() const
{
    return InvariantToLocalized(FExpression);
}

void TVariable::SetEditExpression(const QString &Value)
{
    SetExpression(LocalizedToInvariant(Value));
}

QVariant TVariable::Value()
{
    if (!FValue.isValid())
        Evaluate();
    return FValue;
}

void TVariable::SetValue(const QVariant &Value)
{
    if (FValue.isValid() && FValue == Value && FValue.typeId() == Value.typeId())
        return;
    FValue = Value;
    // The stored expression keeps the invariant form ("." as decimal point), so that
    // a file written under one locale reads back the same under another.
    FExpression = VariantToInvariantText(Value);
    FValueHint = ValueDisplayText(Value);
    FEvaluationError.clear();
    FValueChanged = true;
    Changed();
}

QString TVariable::ValueHint()
{
    if (FValueHint.isEmpty())
        Evaluate();
    return FValueHint;
}

void TVariable::Invalidate()
{
    FValue = QVariant();
    FValueHint.clear();
    FValueChanged = true;
    Changed();
}

void TVariable::SetEvaluator(IEvaluator *Value)
{
    if (Value == FEvaluator)
        return;
    FEvaluator = Value;
    Invalidate();
}

void TVariable::Evaluate()
{
    if (FEvaluating)
        throw ECircularVariableReference(FName, FExpression);
    FEvaluating = true;
    struct TReset {
        bool &Flag;
        ~TReset() { Flag = false; }
    } Reset { FEvaluating };
    FValue = EvaluateExpression(this, FExpression, FEvaluator, &FEvaluationError);
    FValueHint = ValueDisplayText(FValue);
}

// ----- Comma text ---------------------------------------------------------------------------

namespace
{

// The comma text of a variable line: a field with a blank, control character, comma
// or quote is quoted (inner quotes doubled); an empty field is written as nothing.
QString JoinVariableFields(const QStringList &Fields)
{
    QStringList Parts;
    for (const QString &Field : Fields) {
        bool Quote = false;
        for (const QChar C : Field)
            if (IsControlOrBlank(C) || C == u',' || C == u'"') {
                Quote = true;
                break;
            }
        if (Quote) {
            QString Inner = Field;
            Inner.replace(QLatin1String("\""), QLatin1String("\"\""));
            Parts << QLatin1Char('"') + Inner + QLatin1Char('"');
        } else {
            Parts << Field;
        }
    }
    return Parts.join(QLatin1Char(','));
}

} // namespace

// ----- TVariableList ------------------------------------------------------------------------

const QString TVariableList::ExtendedHeader = QStringLiteral("@@OVEXTENDEDVARIABLES@@");

TVariableList::TVariableList(QObject *AOwner)
    : QObject(AOwner)
{
}

TVariableList::~TVariableList()
{
    if (FNotifier) {
        FNotifier->IterateClients([this](IInterface *Client) {
            if (auto *Listener = Supports<IDeleteListener>(Client))
                Listener->ObjectDeleted(static_cast<IEvaluator *>(this));
        });
    }
    for (TEntry &Entry : FList)
        Release(*Entry.Variable);
    FList.clear();
    FIndex.clear();
}

TInterfaceNotifier &TVariableList::Notifier()
{
    if (!FNotifier)
        FNotifier = std::make_unique<TInterfaceNotifier>(nullptr, QStringLiteral("TVariableList"));
    return *FNotifier;
}

void TVariableList::DeregisterNotify(IInterface *Value)
{
    if (FNotifier)
        FNotifier->RemoveClient(Value);
}

TVariable *TVariableList::Variable(int Index) const
{
    EK_ASSERT(Index >= 0 && Index < Count());
    return FList[std::size_t(Index)].Variable.get();
}

void TVariableList::IndexEntry(const TEntry &Entry)
{
    FIndex.emplace(KeyHash(Entry.Key, false), TIndexed { Entry.Key, Entry.Variable.get() });
}

void TVariableList::UnindexEntry(const TEntry &Entry)
{
    auto [First, Last] = FIndex.equal_range(KeyHash(Entry.Key, false));
    for (; First != Last; ++First)
        if (First->second.Variable == Entry.Variable.get()) {
            FIndex.erase(First);
            return;
        }
}

int TVariableList::KeyMatches(QStringView TrimmedName, TVariable *&Only) const
{
    Only = nullptr;
    int Matches = 0;
    const bool Ascii = IsAscii(TrimmedName);
    const QString Key = Ascii ? QString() : TrimmedName.toString().toUpper();
    auto [First, Last] = FIndex.equal_range(Ascii ? KeyHash(TrimmedName, true) : KeyHash(Key, false));
    for (; First != Last; ++First)
        if (Ascii ? IsKeyOfAscii(First->second.Key, TrimmedName) : First->second.Key == Key) {
            Only = First->second.Variable;
            if (++Matches == 2) {
                Only = nullptr;
                break;
            }
        }
    return Matches;
}

void TVariableList::Take(TVariable &Variable)
{
    Variable.SetEvaluator(this);
    Variable.RegisterNotify(static_cast<IValueListener *>(this));
}

void TVariableList::Release(TVariable &Variable)
{
    Variable.DeregisterNotify(static_cast<IValueListener *>(this));
    Variable.SetEvaluator(nullptr);
}

std::unique_ptr<TVariable> TVariableList::Extract(int Index)
{
    EK_ASSERT(Index >= 0 && Index < Count());
    UnindexEntry(FList[std::size_t(Index)]);
    std::unique_ptr<TVariable> Variable = std::move(FList[std::size_t(Index)].Variable);
    FList.erase(FList.begin() + Index);
    Release(*Variable);
    return Variable;
}

void TVariableList::Changed()
{
    if (FUpdateCnt > 0) {
        FModified = true;
        return;
    }
    FModified = false;
    if (!FNotifier)
        return;
    FNotifier->IterateClients([this](IInterface *Client) {
        if (auto *Listener = Supports<IVariableListChangeListener>(Client))
            Listener->VariableListChanged(this);
    });
}

void TVariableList::EndUpdate()
{
    if (FUpdateCnt == 0 || --FUpdateCnt > 0)
        return;
    if (FInvalidatePending) {
        FInvalidatePending = false;
        Invalidate();
    }
    if (FModified)
        Changed();
}

void TVariableList::SetVariable(int Index, std::unique_ptr<TVariable> Value)
{
    EK_ASSERT(Index >= 0 && Index < Count());
    if (!Value) {
        Delete(Index);
        return;
    }
    Extract(Index);
    Take(*Value);
    const auto At = FList.insert(FList.begin() + Index, TEntry { NormalizeName(Value->Name()), std::move(Value) });
    IndexEntry(*At);
    Invalidate();
    Changed();
}

int TVariableList::Add(const QString &VarName, double VarValue)
{
    int Index = IndexOf(VarName);
    if (Index < 0)
        Index = Add(VarName, QString(), QString());
    Variable(Index)->SetValue(QVariant(VarValue));
    return Index;
}

int TVariableList::Add(
    const QString &VarName, const QString &VarExpression, const QString &VarComment)
{
    const int Existing = IndexOf(VarName);
    if (Existing >= 0)
        return Existing;
    return Add(std::make_unique<TVariable>(VarName, VarExpression, VarComment));
}

int TVariableList::Add(std::unique_ptr<TVariable> Source)
{
    EK_ASSERT(Source != nullptr);
    const int Existing = IndexOf(Source->Name());
    if (Existing >= 0) {
        SetVariable(Existing, std::move(Source));
        return Existing;
    }
    Take(*Source);
    FList.push_back(TEntry { NormalizeName(Source->Name()), std::move(Source) });
    IndexEntry(FList.back());
    Invalidate();
    Changed();
    return Count() - 1;
}

void TVariableList::Insert(int Index, const QString &VarName, double VarValue)
{
    EK_ASSERT(Index >= 0 && Index <= Count());
    const int Existing = IndexOf(VarName);
    if (Existing >= 0) {
        MoveIndex(Existing, std::min(Index, Count() - 1));
        VarByName(VarName)->SetValue(QVariant(VarValue));
        return;
    }
    auto Variable = std::make_unique<TVariable>(VarName, QString(), QString());
    Variable->SetValue(QVariant(VarValue));
    Insert(Index, std::move(Variable));
}

void TVariableList::Insert(
    int Index, const QString &VarName, const QString &VarExpression, const QString &VarComment)
{
    EK_ASSERT(Index >= 0 && Index <= Count());
    const int Existing = IndexOf(VarName);
    if (Existing >= 0) {
        MoveIndex(Existing, std::min(Index, Count() - 1));
        return;
    }
    Insert(Index, std::make_unique<TVariable>(VarName, VarExpression, VarComment));
}

void TVariableList::Insert(int Index, std::unique_ptr<TVariable> Source)
{
    EK_ASSERT(Source != nullptr);
    EK_ASSERT(Index >= 0 && Index <= Count());
    BeginUpdate();
    const int Existing = IndexOf(Source->Name());
    if (Existing >= 0) {
        Extract(Existing);
        Index = std::min(Index, Count());
    }
    Take(*Source);
    const auto At = FList.insert(
        FList.begin() + Index, TEntry { NormalizeName(Source->Name()), std::move(Source) });
    IndexEntry(*At);
    Invalidate();
    Changed();
    EndUpdate();
}

void TVariableList::Delete(int Index)
{
    EK_ASSERT(Index >= 0 && Index < Count());
    FRemovedKeys.insert(FList[std::size_t(Index)].Key);
    Extract(Index);
    Invalidate();
    Changed();
}

void TVariableList::Remove(const QString &VarName)
{
    const int Index = IndexOf(VarName);
    if (Index >= 0)
        Delete(Index);
}

void TVariableList::Clear()
{
    FRemovedKeys.clear();
    if (FList.empty())
        return;
    while (!FList.empty())
        Extract(Count() - 1);
    Changed();
}

void TVariableList::Exchange(int Index1, int Index2)
{
    EK_ASSERT(Index1 >= 0 && Index1 < Count() && Index2 >= 0 && Index2 < Count());
    std::swap(FList[std::size_t(Index1)], FList[std::size_t(Index2)]);
    Changed();
}

void TVariableList::MoveIndex(int FromIndex, int ToIndex)
{
    EK_ASSERT(FromIndex >= 0 && FromIndex < Count() && ToIndex >= 0 && ToIndex < Count());
    if (FromIndex == ToIndex)
        return;
    TEntry Entry = std::move(FList[std::size_t(FromIndex)]);
    FList.erase(FList.begin() + FromIndex);
    FList.insert(FList.begin() + ToIndex, std::move(Entry));
    Changed();
}

int TVariableList::IndexOf(const QString &VarName) const
{
    // Asked on every variable read of an item (the groups offer their parameters) and
    // for every variable added: a name in the list at most once is found by its hash.
    const QStringView Name = QStringView(VarName).trimmed();
    TVariable *Only = nullptr;
    const int Matches = KeyMatches(Name, Only);
    if (Matches == 0)
        return -1;
    if (Matches == 1)
        return IndexOf(Only);
    if (IsAscii(Name)) {
        for (std::size_t I = 0; I < FList.size(); ++I)
            if (IsKeyOfAscii(FList[I].Key, Name))
                return int(I);
        return -1;
    }
    const QString Key = NormalizeName(VarName);
    for (std::size_t I = 0; I < FList.size(); ++I)
        if (FList[I].Key == Key)
            return int(I);
    return -1;
}

int TVariableList::IndexOf(const TVariable *AVariable) const
{
    for (std::size_t I = 0; I < FList.size(); ++I)
        if (FList[I].Variable.get() == AVariable)
            return int(I);
    return -1;
}

TVariable *TVariableList::VarByName(const QString &VarName) const
{
    TVariable *Only = nullptr;
    if (KeyMatches(QStringView(VarName).trimmed(), Only) < 2)
        return Only;
    const int Index = IndexOf(VarName);
    return Index >= 0 ? FList[std::size_t(Index)].Variable.get() : nullptr;
}

TVariable *TVariableList::FindByKey(
    const QString &Key, const TVariable *Skip, bool SkipEvaluating) const
{
    TVariable *Only = nullptr;
    if (KeyMatches(Key, Only) < 2)
        return Only != nullptr && Only != Skip && !(SkipEvaluating && Only->Evaluating()) ? Only : nullptr;
    for (const TEntry &Entry : FList) {
        TVariable *Variable = Entry.Variable.get();
        if (Entry.Key == Key && Variable != Skip && !(SkipEvaluating && Variable->Evaluating()))
            return Variable;
    }
    return nullptr;
}

TVariable *TVariableList::FindByName(
    QStringView TrimmedName, const TVariable *Skip, bool SkipEvaluating) const
{
    // Other characters than ASCII may change their length in upper case: such a name
    // is compared by its key.
    if (!IsAscii(TrimmedName))
        return FindByKey(TrimmedName.toString().toUpper(), Skip, SkipEvaluating);
    TVariable *Only = nullptr;
    if (KeyMatches(TrimmedName, Only) < 2)
        return Only != nullptr && Only != Skip && !(SkipEvaluating && Only->Evaluating()) ? Only : nullptr;
    for (const TEntry &Entry : FList) {
        TVariable *Variable = Entry.Variable.get();
        if (Variable != Skip && !(SkipEvaluating && Variable->Evaluating())
            && IsKeyOfAscii(Entry.Key, TrimmedName))
            return Variable;
    }
    return nullptr;
}

QStringList TVariableList::FindCycle() const
{
    // The variables of this list each expression names: words of letters, digits and
    // "_" (a name in quotes or a function of the same name is taken as well, which can
    // only find a circle evaluation would also stop at).
    const int n = Count();
    QHash<const TVariable *, int> indexOf;
    indexOf.reserve(n);
    for (int i = 0; i < n; ++i)
        indexOf.insert(Variable(i), i);
    const auto isNameChar = [](QChar C) { return C.isLetterOrNumber() || C == QLatin1Char('_'); };
    std::vector<std::vector<int>> reads(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const QString &text = Variable(i)->Expression();
        for (qsizetype p = 0; p < text.size();) {
            if (!isNameChar(text[p])) {
                ++p;
                continue;
            }
            const qsizetype begin = p;
            while (p < text.size() && isNameChar(text[p]))
                ++p;
            if (text[begin].isDigit())
                continue;
            // A variable's own name reads the one of an outer list, as evaluation reads it.
            if (TVariable *named = FindByName(QStringView(text).mid(begin, p - begin), Variable(i)))
                reads[std::size_t(i)].push_back(indexOf.value(named));
        }
    }
    // Depth first without recursion: 0 unseen, 1 on the path, 2 done.
    std::vector<char> state(static_cast<std::size_t>(n), 0);
    std::vector<std::pair<int, std::size_t>> path;
    for (int root = 0; root < n; ++root) {
        if (state[std::size_t(root)] != 0)
            continue;
        path.emplace_back(root, 0);
        state[std::size_t(root)] = 1;
        while (!path.empty()) {
            auto &[at, next] = path.back();
            const std::vector<int> &out = reads[std::size_t(at)];
            if (next == out.size()) {
                state[std::size_t(at)] = 2;
                path.pop_back();
                continue;
            }
            const int to = out[next++];
            if (state[std::size_t(to)] == 0) {
                state[std::size_t(to)] = 1;
                path.emplace_back(to, 0);
            } else if (state[std::size_t(to)] == 1) {
                QStringList names;
                bool inCycle = false;
                for (const auto &entry : path) {
                    inCycle = inCycle || entry.first == to;
                    if (inCycle)
                        names << Variable(entry.first)->Name();
                }
                names << Variable(to)->Name();
                return names;
            }
        }
    }
    return {};
}

void WarnVariableCycle(const QString &Source, const TVariableList &List)
{
    QStringList cycle = List.FindCycle();
    if (cycle.isEmpty())
        return;
    constexpr qsizetype cEnds = 3;
    if (cycle.size() > 2 * cEnds + 1)
        cycle = cycle.mid(0, cEnds) + QStringList { QStringLiteral("... (%1 weitere)").arg(cycle.size() - 2 * cEnds) }
            + cycle.mid(cycle.size() - cEnds);
    qWarning().noquote() << QStringLiteral("%1: Variablen lesen sich im Kreis: %2")
                                .arg(Source, cycle.join(QStringLiteral(" -> ")));
}

int TVariableList::AddSilently(const QString &VarName)
{
    auto Variable = std::make_unique<TVariable>(VarName.trimmed(), QString(), QString());
    Variable->SetEvaluator(this);
    Variable->RegisterNotify(static_cast<IValueListener *>(this));
    FList.push_back(TEntry { NormalizeName(VarName), std::move(Variable) });
    IndexEntry(FList.back());
    return Count() - 1;
}

void TVariableList::RemoveMade(int Index)
{
    EK_ASSERT(Index >= 0 && Index < Count());
    Extract(Index);
    Invalidate();
    Changed();
}

bool TVariableList::NameWasRemoved(const QString &VarName) const
{
    return !FRemovedKeys.isEmpty() && FRemovedKeys.contains(NormalizeName(VarName)) && IndexOf(VarName) < 0;
}

void TVariableList::MarkRemoved(const QString &VarName)
{
    if (IndexOf(VarName) < 0)
        FRemovedKeys.insert(NormalizeName(VarName));
}

void TVariableList::AppendFrom(const TVariableList &Source)
{
    BeginUpdate();
    for (const TEntry &Entry : Source.FList)
        Add(Entry.Variable->Name(), Entry.Variable->Expression(), Entry.Variable->Comment());
    EndUpdate();
}

void TVariableList::LoadFrom(const TVariableList &Source)
{
    BeginUpdate();
    Clear();
    FFileName = Source.FFileName;
    AppendFrom(Source);
    EndUpdate();
}

QSet<QString> TVariableList::Keys() const
{
    QSet<QString> Result;
    Result.reserve(qsizetype(FList.size()));
    for (const TEntry &Entry : FList)
        Result.insert(Entry.Key);
    return Result;
}

void TVariableList::AddRead(const QString &VarName, const QString &VarExpression,
    const QString &VarComment, QSet<QString> &Keys)
{
    QString Key = NormalizeName(VarName);
    if (Keys.contains(Key))
        return;
    auto Variable = std::make_unique<TVariable>(VarName, VarExpression, VarComment);
    Take(*Variable);
    Keys.insert(Key);
    FList.push_back(TEntry { std::move(Key), std::move(Variable) });
    IndexEntry(FList.back());
    Invalidate();
    Changed();
}

void TVariableList::AppendFromStrings(const QStringList &Lines)
{
    if (Lines.isEmpty() || Lines.first() != ExtendedHeader) {
        AppendFromOldFormat(Lines);
        return;
    }
    BeginUpdate();
    QSet<QString> Keys = this->Keys();
    for (int I = 1; I < Lines.size(); ++I) {
        QStringList Fields = SplitCommaText(Lines[I]);
        if (Fields.size() == 1 && Fields.first().contains(QLatin1Char('.'))) {
            // A line written with the user's separators: read it again in that form.
            const QStringList Again = SplitCommaText(InvariantToLocalized(Lines[I]));
            if (Again.size() >= 2) {
                Fields = Again;
                Fields[1] = LocalizedToInvariant(Fields[1]);
            }
        }
        if (Fields.isEmpty())
            continue;
        while (Fields.size() < 3)
            Fields << QString();
        AddRead(Fields[0], Fields[1], Fields[2], Keys);
    }
    EndUpdate();
}

void TVariableList::AppendFromOldFormat(const QStringList &Lines)
{
    BeginUpdate();
    QSet<QString> Keys = this->Keys();
    for (const QString &Line : Lines) {
        const int Eq = int(Line.indexOf(QLatin1Char('=')));
        if (Eq <= 0)
            continue;
        // For a name that occurs twice the first line counts; AddRead keeps it.
        AddRead(Line.left(Eq), Line.mid(Eq + 1), QString(), Keys);
    }
    EndUpdate();
}

void TVariableList::LoadFromStrings(const QStringList &Lines)
{
    BeginUpdate();
    Clear();
    AppendFromStrings(Lines);
    EndUpdate();
}

void TVariableList::LoadFromOldFormat(const QStringList &Lines)
{
    BeginUpdate();
    Clear();
    AppendFromOldFormat(Lines);
    EndUpdate();
}

bool TVariableList::CheckOldFormat() const
{
    for (const TEntry &Entry : FList)
        if (!Entry.Variable->Comment().trimmed().isEmpty())
            return false;
    return true;
}

QStringList TVariableList::SaveToStrings(bool ForceOldFormat) const
{
    QStringList Lines;
    if (ForceOldFormat || CheckOldFormat()) {
        for (const TEntry &Entry : FList)
            Lines << Entry.Variable->Name() + QLatin1Char('=') + Entry.Variable->Expression();
        return Lines;
    }
    Lines << ExtendedHeader;
    for (const TEntry &Entry : FList)
        Lines << JoinVariableFields(
            { Entry.Variable->Name(), Entry.Variable->Expression(), Entry.Variable->Comment() });
    return Lines;
}

void TVariableList::LoadFromFile(const QString &AFileName)
{
    BeginUpdate();
    Clear();
    // A file that cannot be read (also one that is no regular file or far too large)
    // leaves the list empty, as a missing one does.
    QByteArray Bytes;
    if (ReadFileContent(AFileName, cMaxTextFileSize, Bytes).isEmpty())
        LoadFromStrings(SplitTextLines(DecodeAnsiText(Bytes)));
    EndUpdate();
}

QByteArray TVariableList::FileContent() const
{
    return EncodeWindows1252(JoinTextLines(SaveToStrings()));
}

bool TVariableList::SaveToFile(const QString &AFileName)
{
    const QString error = SaveFileContent(AFileName, FileContent());
    if (error.isEmpty())
        return true;
    WriteExceptLog(error);
    return false;
}

void TVariableList::LoadFromStream(QIODevice &Stream)
{
    LoadFromStrings(ReadStreamStrings(Stream));
}

void TVariableList::SaveToStream(QIODevice &Stream) const
{
    WriteStreamStrings(Stream, SaveToStrings());
}

void TVariableList::SetFileName(const QString &Value)
{
    if (Value == FFileName)
        return;
    FFileName = Value;
    if (QFile::exists(Value))
        LoadFromFile(Value);
}

void TVariableList::Invalidate()
{
    if (FUpdateCnt > 0) {
        FInvalidatePending = true;
        return;
    }
    if (FInvalidating)
        return;
    FInvalidating = true;
    struct TReset {
        bool &Flag;
        ~TReset() { Flag = false; }
    } Reset { FInvalidating };
    for (TEntry &Entry : FList)
        Entry.Variable->Invalidate();
}

void TVariableList::SetEvaluator(IEvaluator *Value)
{
    if (Value == FEvaluator)
        return;
    FEvaluator = Value;
    Invalidate();
}

void TVariableList::Evaluate(IInterface *Sender, const QString &Expression, QVariant &Value)
{
    Value = EvaluateExpression(Sender, Expression, FEvaluator);
}

void TVariableList::CaptionChanged(TVariable *Variable)
{
    const int Index = IndexOf(Variable);
    if (Index < 0)
        return;
    TEntry &Entry = FList[std::size_t(Index)];
    QString NewKey = NormalizeName(Variable->Name());
    if (NewKey != Entry.Key)
    {
        UnindexEntry(Entry);
        FRemovedKeys.insert(std::exchange(Entry.Key, std::move(NewKey)));
        IndexEntry(Entry);
    }
    Invalidate();
    Changed();
}

void TVariableList::ObjectDeleted(IInterface *Obj)
{
    for (std::size_t I = 0; I < FList.size(); ++I)
        if (static_cast<IInterface *>(static_cast<INotifierList *>(FList[I].Variable.get()))
            == Obj) {
            // The variable is being destroyed by someone else: drop it without freeing.
            UnindexEntry(FList[I]);
            (void)FList[I].Variable.release();
            FList.erase(FList.begin() + std::ptrdiff_t(I));
            Changed();
            return;
        }
}

void TVariableList::ValueChanged(TVariable *Variable)
{
    if (FInvalidating)
        return;
    if (FUpdateCnt > 0) {
        FInvalidatePending = true;
        FModified = true;
        return;
    }
    FInvalidating = true;
    {
        struct TReset {
            bool &Flag;
            ~TReset() { Flag = false; }
        } Reset { FInvalidating };
        for (TEntry &Entry : FList)
            if (Entry.Variable.get() != Variable)
                Entry.Variable->Invalidate();
    }
    Changed();
}

// ----- TVariables ---------------------------------------------------------------------------

TVariables::TVariables(QObject *AOwner)
    : QObject(AOwner)
{
}

TVariables::~TVariables()
{
    while (!FVarList.empty()) {
        TVariableList *List = FVarList.back().List;
        FVarList.pop_back();
        Leave(List);
    }
}

TInterfaceNotifier &TVariables::Notifier()
{
    if (!FNotifier)
        FNotifier = std::make_unique<TInterfaceNotifier>(nullptr, QStringLiteral("TVariables"));
    return *FNotifier;
}

void TVariables::DeregisterNotify(IInterface *Value)
{
    if (FNotifier)
        FNotifier->RemoveClient(Value);
}

void TVariables::NotifyVarList(int Index)
{
    if (!FNotifier)
        return;
    FNotifier->IterateClients([this, Index](IInterface *Client) {
        if (auto *Listener = Supports<INotifyVarList>(Client))
            Listener->VarListChanged(this, Index);
    });
}

void TVariables::Enter(TVariableList *List)
{
    if (!List)
        return;
    List->RegisterNotify(static_cast<IEvaluator *>(this));
    List->SetEvaluator(this);
}

void TVariables::Leave(TVariableList *List)
{
    if (!List)
        return;
    List->DeregisterNotify(static_cast<IEvaluator *>(this));
    List->SetEvaluator(nullptr);
}

TVariableList *TVariables::VarList(int Index) const
{
    EK_ASSERT(Index >= 0 && Index < Count());
    return FVarList[std::size_t(Index)].List;
}

void TVariables::SetVarList(int Index, TVariableList *Value)
{
    EK_ASSERT(Index >= 0 && Index < Count());
    TVariableList *Old = FVarList[std::size_t(Index)].List;
    if (Old == Value)
        return;
    Leave(Old);
    FVarList[std::size_t(Index)].List = Value;
    Enter(Value);
    NotifyVarList(Index);
}

QString TVariables::VarListName(int Index) const
{
    EK_ASSERT(Index >= 0 && Index < Count());
    return FVarList[std::size_t(Index)].Name;
}

void TVariables::SetVarListName(int Index, const QString &Value)
{
    EK_ASSERT(Index >= 0 && Index < Count());
    FVarList[std::size_t(Index)].Name = Value;
}

int TVariables::IndexOfList(const QString &Name) const
{
    for (std::size_t I = 0; I < FVarList.size(); ++I)
        if (FVarList[I].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return int(I);
    return -1;
}

void TVariables::PushVariables(TVariableList *Value, const QString &ListName)
{
    FVarList.push_back({ ListName, Value });
    Enter(Value);
    NotifyVarList(Count() - 1);
}

void TVariables::InsertVariables(int Index, TVariableList *Value, const QString &ListName)
{
    for (std::size_t I = 0; I < FVarList.size(); ++I)
        if (FVarList[I].List == Value) {
            MoveVariableList(int(I), std::min(Index, Count() - 1));
            return;
        }
    EK_ASSERT(Index >= 0 && Index <= Count());
    FVarList.insert(FVarList.begin() + Index, TStacked { ListName, Value });
    Enter(Value);
    NotifyVarList(Index);
}

void TVariables::PopVariables()
{
    EK_ASSERT(!FVarList.empty());
    TVariableList *List = FVarList.back().List;
    FVarList.pop_back();
    Leave(List);
    NotifyVarList(Count());
}

TVariableList *TVariables::RemoveVariables(int Index)
{
    EK_ASSERT(Index >= 0 && Index < Count());
    TVariableList *List = FVarList[std::size_t(Index)].List;
    FVarList.erase(FVarList.begin() + Index);
    Leave(List);
    return List;
}

TVariableList *TVariables::RemoveVariables(const QString &Name)
{
    const int Index = IndexOfList(Name);
    return Index >= 0 ? RemoveVariables(Index) : nullptr;
}

void TVariables::DeleteVariables(int Index)
{
    delete RemoveVariables(Index);
}

void TVariables::DeleteVariables(const QString &Name)
{
    delete RemoveVariables(Name);
}

void TVariables::MoveVariableList(int CurIndex, int NewIndex)
{
    EK_ASSERT(CurIndex >= 0 && CurIndex < Count() && NewIndex >= 0 && NewIndex < Count());
    if (CurIndex == NewIndex)
        return;
    TStacked Entry = FVarList[std::size_t(CurIndex)];
    FVarList.erase(FVarList.begin() + CurIndex);
    FVarList.insert(FVarList.begin() + NewIndex, Entry);
    Invalidate();
}

TVariable *TVariables::FindMostRecentVariable(const QString &VarName) const
{
    // Asked with every evaluated text: compared in place, no key is built.
    const QStringView Name = QStringView(VarName).trimmed();
    if (Name.isEmpty())
        return nullptr;
    for (int I = Count() - 1; I >= 0; --I) {
        const TVariableList *List = FVarList[std::size_t(I)].List;
        if (!List)
            continue;
        if (TVariable *Variable = List->FindByName(Name, nullptr, true))
            return Variable;
    }
    return nullptr;
}

void TVariables::Evaluate(IInterface *Sender, const QString &VarExpression, QVariant &Value)
{
    FVarStack.push_back(FActiveVar);
    FActiveVar = nullptr;
    IVariableProvider *Provider = nullptr;
    if (auto *Variable = dynamic_cast<TVariable *>(Sender))
        FActiveVar = Variable;
    else if ((Provider = Supports<IVariableProvider>(Sender)) != nullptr)
        FVarProviderList.push_back(Provider);

    QString Error;
    try {
        // A long chain of variables that read each other would recurse until the stack
        // overflows: stop it with an error, as a circular reference is stopped.
        if (FVarStack.size() > MaxEvaluationDepth)
            throw EVariableException(
                QStringLiteral("Variables nested deeper than %1 levels").arg(MaxEvaluationDepth));
        if (TVariable *Found = FindMostRecentVariable(VarExpression))
            Value = Found->Value();
        else
            DoEvaluateText(VarExpression, Value);
    } catch (const ECircularVariableReference &E) {
        const QString Entry = E.VarName() + QLatin1Char('=') + E.VarExpression();
        if (!FErrors.contains(Entry))
            FErrors << Entry;
        Error = E.Message();
    } catch (const Exception &E) {
        Error = E.Message();
    } catch (const std::exception &E) {
        Error = QString::fromLocal8Bit(E.what());
    }
    if (!Error.isEmpty()) {
        // The documented result of a failed evaluation is the text itself; the failure
        // is kept for callers that show it.
        Value = QVariant(VarExpression);
        const QString Entry = VarExpression + QStringLiteral(": ") + Error;
        if (FEvaluationErrors.size() < 1000 && !FEvaluationErrors.contains(Entry))
            FEvaluationErrors << Entry;
    }

    if (Provider)
        FVarProviderList.pop_back();
    FActiveVar = FVarStack.back();
    FVarStack.pop_back();
    FLastError = Error;
}

QVariant TVariables::Evaluate(IInterface *Sender, const QString &VarExpression)
{
    QVariant Value;
    Evaluate(Sender, VarExpression, Value);
    return Value;
}

int TVariables::FindVarListIndex(const QString &Name, TVariable **Found)
{
    *Found = nullptr;
    int Start = Count() - 1;
    if (FActiveVar) {
        Start = -1;
        for (int I = Count() - 1; I >= 0; --I) {
            const TVariableList *List = FVarList[std::size_t(I)].List;
            if (List && List->IndexOf(FActiveVar) >= 0) {
                Start = I;
                break;
            }
        }
    }
    const QStringView Trimmed = QStringView(Name).trimmed();
    for (int I = Start; I >= 0; --I) {
        const TVariableList *List = FVarList[std::size_t(I)].List;
        if (!List)
            continue;
        if (TVariable *Variable = List->FindByName(Trimmed, FActiveVar)) {
            *Found = Variable;
            return I;
        }
    }
    // A name whose variable the user deleted or renamed is not made again: its users
    // fail and say so, instead of going on with a new variable of value 0.
    bool Removed = false;
    for (int I = Start; I >= 0 && !Removed; --I)
        if (const TVariableList *List = FVarList[std::size_t(I)].List)
            Removed = List->NameWasRemoved(Name);
    if (Start >= 0 && !Removed) {
        TVariableList *List = FVarList[std::size_t(Start)].List;
        if (List && List->AutoCreationEnabled()) {
            int Index = List->IndexOf(Name);
            if (Index < 0) {
                Index = List->AddSilently(Name);
                if (FCreatedVariables.size() < 1000 && !FCreatedVariables.contains(Name.trimmed()))
                    FCreatedVariables << Name.trimmed();
            }
            *Found = List->Variable(Index);
            return Start;
        }
    }
    return -1;
}

QVariant TVariables::GetVariableValue(const QString &Name)
{
    for (auto It = FVarProviderList.rbegin(); It != FVarProviderList.rend(); ++It)
        if ((*It)->HasVariable(Name)) {
            QVariant Value;
            (*It)->GetVariable(Name, Value);
            return Value;
        }
    TVariable *Found = nullptr;
    if (FindVarListIndex(Name, &Found) >= 0 && Found)
        return Found->Value();
    if (FMissingNames.size() < 1000 && !FMissingNames.contains(Name.trimmed()))
        FMissingNames << Name.trimmed();
    throw EVariableNotFound(Name);
}

void TVariables::SetVariableValue(const QString &Name, const QVariant &Value)
{
    for (auto It = FVarProviderList.rbegin(); It != FVarProviderList.rend(); ++It)
        if ((*It)->HasVariable(Name)) {
            (*It)->SetVariable(Name, Value);
            return;
        }
    TVariable *Found = nullptr;
    if (FindVarListIndex(Name, &Found) >= 0 && Found) {
        Found->SetValue(Value);
        return;
    }
    throw EVariableNotFound(Name);
}

void TVariables::Invalidate()
{
    FErrors.clear();
    FEvaluationErrors.clear();
    FCreatedVariables.clear();
    FLastError.clear();
    if (FInvalidating)
        return;
    FInvalidating = true;
    struct TReset {
        bool &Flag;
        ~TReset() { Flag = false; }
    } Reset { FInvalidating };
    for (const TStacked &Entry : FVarList)
        if (Entry.List)
            Entry.List->Invalidate();
}

void TVariables::VariableListChanged(TVariableList *List)
{
    if (FInvalidating)
        return;
    int Index = -1;
    for (std::size_t I = 0; I < FVarList.size(); ++I)
        if (FVarList[I].List == List) {
            Index = int(I);
            break;
        }
    if (Index < 0)
        return;
    FInvalidating = true;
    struct TReset {
        bool &Flag;
        ~TReset() { Flag = false; }
    } Reset { FInvalidating };
    for (int I = Index + 1; I < Count(); ++I)
        if (TVariableList *Inner = FVarList[std::size_t(I)].List)
            Inner->Invalidate();
}

void TVariables::DoEvaluateText(const QString &Text, QVariant &Value)
{
    DoEvaluate(RewriteUnitSuffixes(Text), Value);
}

void TVariables::AddObject(QObject *, const QString &, bool) { }

void TVariables::RemoveObject(const QString &) { }

bool TVariables::CallMakro(const QString &, const QString &, QObject *, const QString &)
{
    return false;
}

void TVariables::SetOnMacroPoll(std::function<void()>) { }

QVariant TVariables::CallMakro(const QString &)
{
    return QVariant();
}

// ----- Unit suffixes ----------------------------------------------------------------------

void LoadUnitDefinitions(const QString &AFileName)
{
    std::vector<std::pair<QString, QString>> Definitions;
    QByteArray Bytes;
    if (ReadFileContent(AFileName, cMaxTextFileSize, Bytes).isEmpty()) {
        for (const QString &Line : SplitTextLines(DecodeAnsiText(Bytes))) {
            const int Eq = int(Line.indexOf(QLatin1Char('=')));
            if (Eq <= 0)
                continue;
            Definitions.emplace_back(Line.left(Eq).trimmed(), Line.mid(Eq + 1).trimmed());
        }
    }
    UnitDefinitionsRef() = std::move(Definitions);
    ++UnitDefinitionsGenerationRef();
}

quint64 UnitDefinitionsGeneration()
{
    return UnitDefinitionsGenerationRef();
}

const std::vector<std::pair<QString, QString>> &UnitDefinitions()
{
    return UnitDefinitionsRef();
}

void SetUnitDefinitions(std::vector<std::pair<QString, QString>> Definitions)
{
    UnitDefinitionsRef() = std::move(Definitions);
    ++UnitDefinitionsGenerationRef();
}

QString RewriteUnitSuffixes(const QString &Text)
{
    const auto &Definitions = UnitDefinitionsRef();
    if (Definitions.empty())
        return Text;
    QString Result = Text;
    for (const auto &[Unit, Factor] : Definitions)
        Result = ApplyUnitSuffix(Result, Unit, Factor);
    return Result;
}

QString ApplyUnitSuffix(const QString &Text, const QString &Unit, const QString &Factor)
{
    if (Unit.isEmpty())
        return Text;
    QString Rest = Text + QLatin1Char(' ');
    QString Result;
    int Pos = int(Rest.indexOf(Unit, 0, Qt::CaseInsensitive));
    while (Pos >= 0) {
        Result += Rest.left(Pos);
        int K = Pos - 1;
        while (K > 0 && Rest[K] == u' ')
            --K;
        const int AfterPos = Pos + int(Unit.size());
        const QChar After = AfterPos < Rest.size() ? Rest[AfterPos] : QChar(u' ');
        bool Rewrite = Pos > 0 && Rest[K].isDigit() && Rest[K].unicode() < 128
            && QStringView(u" +-*/()").contains(After);
        if (Rewrite) {
            // The digits must be a number of their own: "L2mm" names a variable L2mm,
            // it is not L2 times a unit.
            int Start = K;
            while (Start > 0 && (Rest[Start - 1].isDigit() || Rest[Start - 1] == u'.'))
                --Start;
            if (Start > 0 && (Rest[Start - 1].isLetter() || Rest[Start - 1] == u'_'))
                Rewrite = false;
        }
        if (Rewrite)
            Result += QLatin1Char('*') + (Factor.isEmpty() ? Unit : Factor);
        else
            Result += Unit;
        Rest = Rest.mid(AfterPos);
        Pos = int(Rest.indexOf(Unit, 0, Qt::CaseInsensitive));
    }
    Result += Rest;
    return Result.trimmed();
}
