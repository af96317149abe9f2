#pragma once
// Named variables of a workpiece: a variable holds a name, an expression text (stored
// with "." and ","), a comment and its cached value. Variables live in ordered lists
// (global, document default, workpiece and group lists); the lists in scope are
// stacked in an evaluation context that looks names up from the innermost list
// outwards, creates unknown names, rewrites unit suffixes and absorbs evaluation
// errors (recording them for callers that show them). Recalculation is by coarse
// invalidation and lazy re-evaluation: there is no dependency graph.

#include "Common/EkNotifyBaseTypes.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class TVariable;
class TVariableList;
class TVariables;

// ----- Exceptions ------------------------------------------------------------------------

class EVariableException : public Exception
{
public:
    using Exception::Exception;
};

// A variable read while its own evaluation is under way.
class ECircularVariableReference : public EVariableException
{
public:
    ECircularVariableReference(const QString &VarName, const QString &VarExpression);
    const QString &VarName() const noexcept { return FVarName; }
    const QString &VarExpression() const noexcept { return FVarExpression; }

private:
    QString FVarExpression;
    QString FVarName;
};

// A name that no provider, list or automatic creation resolves.
class EVariableNotFound : public EVariableException
{
public:
    explicit EVariableNotFound(const QString &VarName);
    const QString &VarName() const noexcept { return FVarName; }

private:
    QString FVarName;
};

// ----- Listener interfaces ------------------------------------------------------------------

class IValueListener : public virtual IInterface
{
public:
    virtual void ValueChanged(TVariable *Variable) = 0;
};

class ICaptionListener : public virtual IInterface
{
public:
    virtual void CaptionChanged(TVariable *Variable) = 0;
};

class ICommentListener : public virtual IInterface
{
public:
    virtual void CommentChanged(TVariable *Variable) = 0;
};

class IExpressionListener : public virtual IInterface
{
public:
    virtual void ExpressionChanged(TVariable *Variable) = 0;
};

// The list or one of its variables changed.
class IVariableListChangeListener : public virtual IInterface
{
public:
    virtual void VariableListChanged(TVariableList *List) = 0;
};

// An object that has an evaluation context (the editable document).
class IVariablesHolder : public virtual IInterface
{
public:
    virtual TVariables *GetVariables() = 0;
};

// Asked of a context's owner: the functions text changed.
class IFunctionsChangeListener : public virtual IInterface
{
public:
    virtual void FunctionsChanged(TVariables *Variables) = 0;
};

// The stack of a context changed at Index.
class INotifyVarList : public virtual IInterface
{
public:
    virtual void VarListChanged(TVariables *Variables, int Index) = 0;
};

// Creates the evaluation context of a document.
class IVariablesFactory : public virtual IInterface
{
public:
    // A new context owned by AOwner (Qt parent).
    virtual TVariables *CreateVariables(QObject *AOwner) = 0;
};

// The installed factory (null when none); installed at start-up.
std::shared_ptr<IVariablesFactory> VariablesFactory();
void SetVariablesFactory(std::shared_ptr<IVariablesFactory> Factory);

// ----- Evaluation of a text -----------------------------------------------------------------

// An empty text is the integer 0; a text that reads completely as a float (in the
// user's number format, else with ".") is that float; otherwise Evaluator's answer,
// and when it raises or there is none, the text itself as a string.
// Error receives why the evaluator failed (empty when it did not fail or was not asked).
QVariant EvaluateExpression(IInterface *Sender, const QString &Text, IEvaluator *Evaluator, QString *Error = nullptr);

// The text form of a variable value: integers in decimal, floats in the shortest
// form that reads back ("." as decimal point), Booleans "True"/"False".
QString VariantToInvariantText(const QVariant &Value);

// ----- TVariable ----------------------------------------------------------------------------

class TVariable : public virtual INotifierList
{
public:
    TVariable();
    TVariable(const QString &VarName, const QString &VarExpression, const QString &VarComment);
    // Copies name, expression, value and comment (Source must not be null).
    explicit TVariable(const TVariable *Source);
    // Tells every IDeleteListener client first.
    ~TVariable() override;
    TVariable(const TVariable &) = delete;
    TVariable &operator=(const TVariable &) = delete;

    void BeginUpdate() { ++FUpdateCnt; }
    void EndUpdate();

    const QString &Name() const noexcept { return FName; }
    void SetName(const QString &Value);
    const QString &Comment() const noexcept { return FComment; }
    void SetComment(const QString &Value);
    // The stored form: "." as decimal point and "," between arguments.
    const QString &Expression() const noexcept { return FExpression; }
    void SetExpression(const QString &Value);
    // The expression in the user's display form.
    QString EditExpression() const;
    void SetEditExpression(const QString &Value);

    // Evaluates first when not yet evaluated.
    QVariant Value();
    // Stores the value and its text as the expression (stored form, see the notes).
    void SetValue(const QVariant &Value);
    // The value as display text ("0.######" for floats, in the user's format).
    QString ValueHint();
    bool HasValue() const noexcept { return FValue.isValid(); }

    void Invalidate();
    IEvaluator *Evaluator() const noexcept { return FEvaluator; }
    void SetEvaluator(IEvaluator *Value);
    bool Evaluating() const noexcept { return FEvaluating; }
    // Raises ECircularVariableReference when already evaluating.
    void Evaluate();
    // Why the last evaluation failed (its value is then the expression's text); empty
    // when it succeeded.
    const QString &EvaluationError() const noexcept { return FEvaluationError; }

    TInterfaceNotifier &Notifier();
    void RegisterNotify(IInterface *Value) override { Notifier().AddClient(Value); }
    void DeregisterNotify(IInterface *Value) override;

private:
    void Changed();
    void NotifyChanges();

    bool FCaptionChanged = false;
    QString FComment;
    bool FCommentChanged = false;
    bool FEvaluating = false;
    QString FEvaluationError;
    IEvaluator *FEvaluator = nullptr;
    QString FExpression;
    bool FExpressionChanged = false;
    QString FName;
    std::unique_ptr<TInterfaceNotifier> FNotifier;
    int FUpdateCnt = 0;
    QVariant FValue;
    bool FValueChanged = false;
    QString FValueHint;
};

// ----- TVariableList ------------------------------------------------------------------------

class TVariableList : public QObject,
                      public virtual ICaptionListener,
                      public virtual IEvaluator,
                      public virtual IDeleteListener,
                      public virtual IValueListener,
                      public virtual INotifierList
{
public:
    explicit TVariableList(QObject *AOwner = nullptr);
    ~TVariableList() override;

    int Count() const noexcept { return int(FList.size()); }
    TVariable *Variable(int Index) const;
    // Setting null deletes the entry; otherwise the variable replaces the entry.
    void SetVariable(int Index, std::unique_ptr<TVariable> Value);

    // Adds or finds the variable and sets its value; answers the index.
    int Add(const QString &VarName, double VarValue);
    // Appends a new variable unless the name exists (then nothing changes); answers the
    // index of the new or existing variable.
    int Add(const QString &VarName, const QString &VarExpression, const QString &VarComment);
    // Source replaces a variable of its name at its index, or is appended.
    int Add(std::unique_ptr<TVariable> Source);
    // As Add at Index (0..Count); an existing name moves there.
    void Insert(int Index, const QString &VarName, double VarValue);
    void Insert(
        int Index, const QString &VarName, const QString &VarExpression, const QString &VarComment);
    void Insert(int Index, std::unique_ptr<TVariable> Source);

    void Delete(int Index);
    void Remove(const QString &VarName);
    void Clear();
    void Exchange(int Index1, int Index2);
    void MoveIndex(int FromIndex, int ToIndex);
    int IndexOf(const QString &VarName) const;
    int IndexOf(const TVariable *AVariable) const;
    TVariable *VarByName(const QString &VarName) const;
    // The first variable whose key (NormalizeName) is Key, other than Skip; null if none.
    TVariable *FindByKey(
        const QString &Key, const TVariable *Skip = nullptr, bool SkipEvaluating = false) const;
    // The same for a name already trimmed, compared without building its key.
    TVariable *FindByName(QStringView TrimmedName, const TVariable *Skip = nullptr,
        bool SkipEvaluating = false) const;
    static QString NormalizeName(const QString &VarName) { return VarName.trimmed().toUpper(); }

    void AppendFrom(const TVariableList &Source);
    void LoadFrom(const TVariableList &Source);

    // The two text forms: the extended one (header line, then name, expression and
    // comment as comma text) and the old one (name=expression lines).
    static const QString ExtendedHeader;
    void AppendFromStrings(const QStringList &Lines);
    void AppendFromOldFormat(const QStringList &Lines);
    void LoadFromStrings(const QStringList &Lines);
    void LoadFromOldFormat(const QStringList &Lines);
    QStringList SaveToStrings(bool ForceOldFormat = false) const;
    QStringList SaveToOldFormat() const { return SaveToStrings(true); }
    // True when no variable has a comment other than blanks.
    bool CheckOldFormat() const;
    // Clears the list and reads the file when it exists (BOM selects UTF-8/16, else
    // Windows-1252).
    void LoadFromFile(const QString &AFileName);
    // The list as its file holds it (the variables text in the Windows code page).
    QByteArray FileContent() const;
    // Writes the automatic format as Windows-1252 with CR LF, beside and renamed over.
    // A file error is logged and not raised; answers whether the file was written.
    bool SaveToFile(const QString &AFileName);
    void LoadFromStream(QIODevice &Stream);
    void SaveToStream(QIODevice &Stream) const;

    const QString &FileName() const noexcept { return FFileName; }
    void SetFileName(const QString &Value);

    void BeginUpdate() { ++FUpdateCnt; }
    void EndUpdate();
    // The names of the first variables that read each other in a circle, the first
    // again at the end ("A", "B", "A"); empty when none do. Linear in the expressions:
    // a circle of ten thousand is found at once, where evaluation would only say that
    // the variables are nested too deep.
    QStringList FindCycle() const;
    void ClearModified() { FModified = false; }
    void DisableAutoCreation() { ++FAutoCreationDisabledCount; }
    void EnableAutoCreation() { --FAutoCreationDisabledCount; }
    bool AutoCreationEnabled() const noexcept { return FAutoCreationDisabledCount == 0; }
    void Invalidate();
    IEvaluator *Evaluator() const noexcept { return FEvaluator; }
    void SetEvaluator(IEvaluator *Value);

    void Evaluate(IInterface *Sender, const QString &Expression, QVariant &Value) override;
    void CaptionChanged(TVariable *Variable) override;
    void ObjectDeleted(IInterface *Obj) override;
    void ValueChanged(TVariable *Variable) override;

    TInterfaceNotifier &Notifier();
    void RegisterNotify(IInterface *Value) override { Notifier().AddClient(Value); }
    void DeregisterNotify(IInterface *Value) override;

    // Adds a variable without any notification (automatic creation by the context).
    int AddSilently(const QString &VarName);
    // Removes the variable at Index as if it had never been made (an entry that made it
    // was taken back): unlike a deleted one, its name is made again by a later use.
    void RemoveMade(int Index);
    // A name the list held until a variable was deleted or renamed, and holds no more:
    // its users are told that it is gone instead of getting a new variable of value 0.
    bool NameWasRemoved(const QString &VarName) const;
    // Treats a name the list does not hold as a deleted variable's: a read document uses
    // it but defines it nowhere, and a later evaluation must not make it with value 0.
    // Adding a variable of that name ends it.
    void MarkRemoved(const QString &VarName);

private:
    struct TEntry {
        QString Key;
        std::unique_ptr<TVariable> Variable;
    };
    struct TIndexed {
        QString Key;
        TVariable *Variable;
    };
    // The entries by the hash of their key, so that a name not in the list, or in it
    // once, is found without walking the list (a list of n variables read one by one
    // would else take n times n steps).
    void IndexEntry(const TEntry &Entry);
    void UnindexEntry(const TEntry &Entry);
    // How many entries have the key of Name (trimmed; 2 for two or more); Only is the
    // entry's variable when there is exactly one.
    int KeyMatches(QStringView TrimmedName, TVariable *&Only) const;
    void Take(TVariable &Variable);
    void Release(TVariable &Variable);
    // Add for a file's lines: Keys holds the keys of the list, so that a long file is
    // read in linear time (a search of the list per line made it quadratic).
    void AddRead(const QString &VarName, const QString &VarExpression, const QString &VarComment,
        QSet<QString> &Keys);
    QSet<QString> Keys() const;
    std::unique_ptr<TVariable> Extract(int Index);
    void Changed();

    int FAutoCreationDisabledCount = 0;
    // The keys of deleted and renamed variables since the list was last cleared.
    QSet<QString> FRemovedKeys;
    IEvaluator *FEvaluator = nullptr;
    QString FFileName;
    bool FInvalidating = false;
    // Invalidation asked for inside an update bracket, done once when it closes: a
    // list of n variables loaded inside one bracket would else invalidate n times n.
    bool FInvalidatePending = false;
    std::vector<TEntry> FList;
    std::unordered_multimap<std::size_t, TIndexed> FIndex;
    bool FModified = false;
    std::unique_ptr<TInterfaceNotifier> FNotifier;
    int FUpdateCnt = 0;
};

// ----- TVariables: the evaluation context ----------------------------------------------------

class TVariables : public QObject,
                   public virtual IEvaluator,
                   public virtual IVariableListChangeListener,
                   public virtual INotifierList
{
public:
    explicit TVariables(QObject *AOwner = nullptr);
    ~TVariables() override;

    // Evaluations nested deeper (variables reading variables) fail with an error.
    static constexpr std::size_t MaxEvaluationDepth = 200;

    int Count() const noexcept { return int(FVarList.size()); }
    TVariableList *VarList(int Index) const;
    void SetVarList(int Index, TVariableList *Value);
    QString VarListName(int Index) const;
    void SetVarListName(int Index, const QString &Value);
    int IndexOfList(const QString &Name) const;

    void PushVariables(TVariableList *Value, const QString &ListName);
    void InsertVariables(int Index, TVariableList *Value, const QString &ListName);
    void PopVariables();
    TVariableList *RemoveVariables(int Index);
    TVariableList *RemoveVariables(const QString &Name);
    void DeleteVariables(int Index);
    void DeleteVariables(const QString &Name);
    void MoveVariableList(int CurIndex, int NewIndex);

    // Never raises: a text that cannot be evaluated has its own text as value; the
    // failure is recorded (LastError, EvaluationErrors).
    void Evaluate(IInterface *Sender, const QString &VarExpression, QVariant &Value) override;
    QVariant Evaluate(IInterface *Sender, const QString &VarExpression);
    TVariable *FindMostRecentVariable(const QString &VarName) const;
    // Clears Errors and the recorded failures and invalidates every list.
    void Invalidate();

    // Providers, then the stacked lists with automatic creation; EVariableNotFound.
    QVariant GetVariableValue(const QString &Name);
    void SetVariableValue(const QString &Name, const QVariant &Value);

    // name=expression of the circular references met.
    const QStringList &Errors() const noexcept { return FErrors; }
    // The failure of the last evaluation (empty when it succeeded).
    const QString &LastError() const noexcept { return FLastError; }
    // "expression: message" of the failed evaluations since the last Invalidate, and
    // the names created automatically (defined nowhere, value 0).
    const QStringList &EvaluationErrors() const noexcept { return FEvaluationErrors; }
    const QStringList &CreatedVariables() const noexcept { return FCreatedVariables; }
    // The names read since the last call that no provider or list held and that were not
    // made (automatic creation off, or a deleted variable's name); at most 1000.
    QStringList TakeMissingNames() { return std::exchange(FMissingNames, {}); }

    virtual QStringList GetFunctions() const = 0;
    virtual void SetFunctions(const QStringList &Lines) = 0;
    QStringList Functions() const { return GetFunctions(); }

    virtual void AddObject(QObject *Instance, const QString &AName, bool Global);
    virtual void RemoveObject(const QString &AName);
    // Runs procedure AProcName of a macro file with ATarget reachable under ATargetName;
    // false when this context runs no macro files (this one does not), so that the caller
    // can tell the user instead of doing nothing without a word.
    virtual bool CallMakro(const QString &AFileName, const QString &AProcName, QObject *ATarget,
        const QString &ATargetName);
    virtual QVariant CallMakro(const QString &AProcName);
    // Called now and then while a macro runs a long loop (empty: nothing is called); the
    // handler stops the macro by raising.
    virtual void SetOnMacroPoll(std::function<void()> Handler);

    void VariableListChanged(TVariableList *List) override;

    TInterfaceNotifier &Notifier();
    void RegisterNotify(IInterface *Value) override { Notifier().AddClient(Value); }
    void DeregisterNotify(IInterface *Value) override;

protected:
    virtual void DoEvaluate(const QString &Expression, QVariant &Value) = 0;
    // Evaluates a text that names no variable: its unit suffixes rewritten, then
    // DoEvaluate. A context that caches compiled texts may rewrite each text only once.
    virtual void DoEvaluateText(const QString &Text, QVariant &Value);

private:
    struct TStacked {
        QString Name;
        TVariableList *List;
    };
    int FindVarListIndex(const QString &Name, TVariable **Found);
    void Enter(TVariableList *List);
    void Leave(TVariableList *List);
    void NotifyVarList(int Index);

    TVariable *FActiveVar = nullptr;
    QStringList FErrors;
    bool FInvalidating = false;
    std::unique_ptr<TInterfaceNotifier> FNotifier;
    std::vector<TStacked> FVarList;
    std::vector<IVariableProvider *> FVarProviderList;
    std::vector<TVariable *> FVarStack;
    QString FLastError;
    QStringList FEvaluationErrors;
    QStringList FCreatedVariables;
    QStringList FMissingNames;
};

// ----- Unit suffixes ----------------------------------------------------------------------

// Loads the unit definitions (name=value lines) from the file when it exists, else
// clears them.
void LoadUnitDefinitions(const QString &AFileName);
// The unit definitions in file order.
const std::vector<std::pair<QString, QString>> &UnitDefinitions();
// Renewed whenever the unit definitions are loaded or set: texts rewritten under an
// older generation must be rewritten again.
quint64 UnitDefinitionsGeneration();
void SetUnitDefinitions(std::vector<std::pair<QString, QString>> Definitions);
// Applies every unit definition in file order.
QString RewriteUnitSuffixes(const QString &Text);
// "10cm" becomes "10*<factor>" where the unit directly follows a number (blanks
// between allowed) and is followed by a blank, operator or parenthesis.
QString ApplyUnitSuffix(const QString &Text, const QString &Unit, const QString &Factor);

// "Variablen lesen sich im Kreis: A -> B -> A" for the first circle of List (a long one
// by its ends), written to the log after Source (the file read); nothing when there is
// none. A reader of a document calls it once the document's variables are read: the
// document is taken as it stands, and the user learns why those values cannot be had.
void WarnVariableCycle(const QString &Source, const TVariableList &List);
