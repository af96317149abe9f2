#pragma once
// The binding between one edit field and one expression parameter of an item: the field
// shows the parameter's expression or its formatted value whenever the parameter
// changes, and what the user typed goes back into the parameter when the field is left.
// Length fields convert between millimetres (always stored) and the display unit, and
// their unit label switches the unit of every length field by a double click. The field's
// tooltip explains an expression by its evaluated value ("a+5 = 0.5906in = 15mm").

#include "Common/EkClasses.h"

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class TExpBase;
class TExpDouble;

class TBaseObserver : public QObject
{
    Q_OBJECT
public:
    explicit TBaseObserver(QObject *AOwner);
    ~TBaseObserver() override;

    virtual void SubjectReleased() = 0;
    virtual void SubjectChanged() = 0;
    virtual void Clear() = 0;

protected:
    TObserver &Observer();

private:
    std::unique_ptr<TObserver> FObserver;
};

// What a count field takes (the holes of a row, the depth passes, a loop's step): any
// value, a count from 0 or from 1 up to the repetition bound, or a value other than 0.
enum class TCountRule { Any, NotNegative, Positive, NotZero };

class TExpObserver : public TBaseObserver
{
    Q_OBJECT
public:
    explicit TExpObserver(QObject *AOwner);
    ~TExpObserver() override;

    QLineEdit *AttachedEdit() const { return FAttachedEdit; }
    void SetAttachedEdit(QLineEdit *Value);
    TExpBase *ExpValue() const { return FExpValue; }
    void SetExpValue(TExpBase *Value);
    const QString &FormatString() const { return FFormatString; }
    void SetFormatString(const QString &V) { FFormatString = V; }
    // The edit's text; empty without an edit.
    QString AsString() const;
    // The line the tooltip shows above the edit's own tooltip.
    const QString &HintLine() const { return FHintLine; }
    // The values the field takes; Name (the field's caption without its colon) tells the
    // user which count refused his entry.
    void SetCountRule(TCountRule Rule, const QString &Name)
    {
        FCountRule = Rule;
        FCountName = Name;
    }
    TCountRule CountRule() const { return FCountRule; }

    void SubjectReleased() override;
    void SubjectChanged() override;
    void Clear() override { SetExpValue(nullptr); }
    // Writes the edit's text into the parameter. An entry the field refuses is taken back
    // with a word; an entry that made new variables (names defined nowhere) says which,
    // and is taken back with them when the user does not keep them.
    virtual void StoreData();

    // The calculator started by Ctrl+Enter: the program of the system settings' key
    // "Calculator" (section "System"), else the desktop's calculator.
    static QString CalculatorProgram();
    // Tests replace the start of the calculator.
    static std::function<bool(const QString &Program)> &CalculatorStarter();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    virtual void MakeHint(QString &R);
    virtual bool ParseValue(const QString &Text, double &Value);
    // Why the stored entry Typed cannot stay (empty: it can); asked after it was evaluated.
    // MadeNames: the entry made new variables, whose value 0 only stands in until the user
    // gives them theirs.
    virtual QString RefusedEntry(const QString &Typed, bool MadeNames) const;
    QString EvaluateText(const QString &S);
    virtual void SetAsExtended(double X);
    virtual void SetAsString(const QString &S);
    virtual void StoreText(const QString &S);
    virtual void UpdateFormat() { }
    virtual void UpdateUnitLabel() { }
    virtual void ShowValue();
    void UpdateHint(const QString &S);
    void SetHintLine(const QString &Line);
    virtual void DoEnter();
    virtual void DoExit();
    // Ctrl+Home: evaluates the text or the selection in place.
    void EvaluateInPlace();

private:
    void Detach();

    QPointer<QLineEdit> FAttachedEdit;
    // The edit as the event filter compares it: events that arrive while the edit is
    // being destroyed must not touch it as an edit.
    QObject *FEditObject = nullptr;
    TExpBase *FExpValue = nullptr;
    QString FOrgHint;
    QString FHintLine;
    QString FFormatString;
    TCountRule FCountRule = TCountRule::Any;
    QString FCountName;
};

// What a length field takes: any value (a coordinate, an offset), a size that may be 0
// but not below (a diameter, a corner radius, a distance, a depth), or a size above 0
// (a pocket's width: nothing of that size can be cut).
enum class TLengthRule { Any, NotNegative, Positive };

class TExpLengObserver : public TExpObserver
{
    Q_OBJECT
public:
    explicit TExpLengObserver(QObject *AOwner);
    ~TExpLengObserver() override;

    QLabel *AttachedLabel() const { return FAttachedLabel; }
    void SetAttachedLabel(QLabel *Value);
    // A diameter: an entry whose value is below zero is refused.
    void SetDiameter(bool Value) { SetRule(Value ? TLengthRule::NotNegative : TLengthRule::Any, tr("Durchmesser")); }
    // The values the field takes; Name (the field's caption without its colon) tells the
    // user which size refused his entry.
    void SetRule(TLengthRule Rule, const QString &Name)
    {
        FRule = Rule;
        FRuleName = Name;
    }
    TLengthRule Rule() const { return FRule; }
    // The most the field takes, asked when an entry is stored (a depth: the board's
    // extent along the bore), with what it is ("die Plattendicke"). No limit when the
    // function gives none.
    struct TLengthLimitValue {
        double Most = 0;
        QString What;
    };
    using TLengthLimit = std::function<std::optional<TLengthLimitValue>()>;
    void SetLimit(TLengthLimit Limit) { FLimit = std::move(Limit); }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void MakeHint(QString &R) override;
    QString RefusedEntry(const QString &Typed, bool MadeNames) const override;
    bool ParseValue(const QString &Text, double &Value) override;
    void SetAsExtended(double X) override;
    void SetAsString(const QString &S) override;
    void StoreText(const QString &S) override;
    void UpdateFormat() override;
    void UpdateUnitLabel() override;
    void ShowValue() override;

private:
    TExpDouble &Length() const;

    QPointer<QLabel> FAttachedLabel;
    QObject *FLabelObject = nullptr;
    TLengthRule FRule = TLengthRule::Any;
    QString FRuleName;
    TLengthLimit FLimit;
    std::unique_ptr<TObserver> FCalcUnitObserver;
};

// The observers of one frame or panel, one per edit, named after the edit
// ("edtDepth" → "edtDepthObserver", its unit label "unitDepth").
class TObserverHost
{
public:
    explicit TObserverHost(QWidget *AHost);

    static QString ObserverName(const QObject *Control);
    static QString UnitLabelName(const QString &ControlName);
    // A new length observer for the edit and the label (or the label named after it).
    TExpLengObserver *CreateLengObserver(QLineEdit *Edit, QLabel *Label = nullptr);
    TExpLengObserver *LengObserver(QLineEdit *Edit);
    TExpObserver *ExpObserver(QLineEdit *Edit);
    // Unbinds every observer of the host.
    void Clear();

private:
    QWidget *FHost;
};
