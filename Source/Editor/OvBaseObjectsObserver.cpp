/*
 * Keeps one edit field and one expression parameter in step in both directions. A change of the
 * parameter arrives through a TObserver callback in SubjectChanged, which writes the expression or
 * the formatted value into the edit and derives the tooltip from it. The other way starts in the
 * event filter: focus-in normalises the text, focus-out calls StoreData when the edit is modified,
 * and StoreData stores, evaluates and may take the entry back. The length observer overrides the
 * conversion steps and also listens to the shared LengUnit(). The host creates the observers as
 * children of its widget and finds them again by name.
 */
#include "Editor/OvBaseObjectsObserver.h"

#include "Editor/OvEntryUndo.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkExceptions.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkLengUnit.h"
#include "Common/OvBaseObjects.h"
#include "Common/OvCountLimits.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgPages.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace
{

// A number in the user's notation (the local decimal separator).
bool ObserverTryParse(const QString &Text, double &Value)
{
    // With a comma as separator, "1,5" gives 1.5 while "1.5" is refused, so a point never passes
    // silently as a decimal sign. Text that is no number, or "inf" and "nan", gives false; callers
    // then treat it as an expression.
    QString t = Text.trimmed();
    if (t.isEmpty())
        return false;
    const QChar sep = LocalDecimalSeparator();
    if (sep != QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.')))
            return false;
        t.replace(sep, QLatin1Char('.'));
    }
    bool ok = false;
    Value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(Value);
}

// Without a pattern, 15 significant digits keep binary noise out of the field: 0.1 + 0.2 shows as
// 0.3, not 0.30000000000000004.
QString ObserverFormat(const QString &Pattern, double X)
{
    if (Pattern.isEmpty()) {
        QString s = QString::number(X, 'g', 15);
        return s.replace(QLatin1Char('.'), LocalDecimalSeparator());
    }
    return FormatFloatPattern(Pattern, X, LocalDecimalSeparator());
}

} // namespace

// ----- TBaseObserver ------------------------------------------------------------------------------

TBaseObserver::TBaseObserver(QObject *AOwner)
    : QObject(AOwner)
{
}

TBaseObserver::~TBaseObserver() = default;

// Created on first use. The callbacks are virtual calls, so a derived class must drop its subject
// in its own destructor, before they would reach the pure virtuals here.
TObserver &TBaseObserver::Observer()
{
    if (!FObserver) {
        FObserver = std::make_unique<TObserver>([this](TObserver *) { SubjectChanged(); });
        FObserver->SetOnNotifyRelease([this](TObserver *) { SubjectReleased(); });
    }
    return *FObserver;
}

// ----- TExpObserver -------------------------------------------------------------------------------

TExpObserver::TExpObserver(QObject *AOwner)
    : TBaseObserver(AOwner)
{
}

// The edit goes first, so a notification while the subject is dropped finds no field to write to.
// The test of FExpValue avoids creating a TObserver just to clear it.
TExpObserver::~TExpObserver()
{
    Detach();
    if (FExpValue)
        Observer().SetSubject(nullptr);
}

// Restores the tooltip the edit had before it was attached. If the edit is already destroyed, the
// QPointer is null and there is nothing to undo.
void TExpObserver::Detach()
{
    if (!FAttachedEdit)
        return;
    FAttachedEdit->removeEventFilter(this);
    FAttachedEdit->setToolTip(FOrgHint);
    FAttachedEdit = nullptr;
    FEditObject = nullptr;
}

void TExpObserver::SetAttachedEdit(QLineEdit *Value)
{
    if (Value == FAttachedEdit)
        return;
    Detach();
    FAttachedEdit = Value;
    FEditObject = Value;
    if (!Value)
        return;
    // Read before SubjectChanged rewrites the tooltip; otherwise the evaluated line would count as
    // the edit's own hint and appear twice.
    FOrgHint = Value->toolTip();
    FHintLine.clear();
    Value->installEventFilter(this);
    SubjectChanged();
}

void TExpObserver::SetExpValue(TExpBase *Value)
{
    if (Value == FExpValue)
        return;
    // Set before the subject, because the notification sent on attaching ends in SubjectChanged,
    // which reads FExpValue.
    FExpValue = Value;
    // Attaching makes the parameter show itself at once.
    Observer().SetSubject(Value ? dynamic_cast<ISubject *>(Value) : nullptr);
}

QString TExpObserver::AsString() const
{
    return FAttachedEdit ? FAttachedEdit->text() : QString();
}

// The parameter is going away. Without the pointer, a later focus-out finds nothing to store into
// and StoreData returns at once.
void TExpObserver::SubjectReleased()
{
    FExpValue = nullptr;
    if (FAttachedEdit)
        FAttachedEdit->clear();
}

// An expression appears as it was typed, with its value in the tooltip; a plain value appears
// formatted, without an evaluated line. Both paths are virtual, which is where length fields bring
// in their unit.
void TExpObserver::SubjectChanged()
{
    if (!FExpValue || !FAttachedEdit)
        return;
    if (FExpValue->HasExpression())
        SetAsString(FExpValue->EditExpression());
    else
        ShowValue();
}

// Needs a bound parameter, which SubjectChanged checks beforehand. The format is refreshed first
// because the text is built from it.
void TExpObserver::ShowValue()
{
    UpdateFormat();
    if (FAttachedEdit)
        FAttachedEdit->setText(FExpValue->ValueAsString(LocalDecimalSeparator(), FFormatString));
    SetHintLine(QString());
}

void TExpObserver::SetAsExtended(double X)
{
    UpdateFormat();
    if (FAttachedEdit)
        FAttachedEdit->setText(ObserverFormat(FFormatString, X));
    SetHintLine(QString());
}

void TExpObserver::SetAsString(const QString &S)
{
    // The text must be in the edit before the hint is made, since MakeHint compares the result
    // with what the edit shows.
    if (FAttachedEdit)
        FAttachedEdit->setText(S);
    UpdateHint(S);
}

void TExpObserver::SetHintLine(const QString &Line)
{
    FHintLine = Line;
    if (!FAttachedEdit)
        return;
    FAttachedEdit->setToolTip(Line.isEmpty() ? FOrgHint
            : FOrgHint.isEmpty()             ? Line
                                             : Line + QStringLiteral("\r\n") + FOrgHint);
}

// For "a+5" with a = 10, EvaluateText gives "15" and the line becomes "a+5 = 15". A plain number,
// or an expression that fails, comes back unchanged and MakeHint clears it, so no line appears.
void TExpObserver::UpdateHint(const QString &S)
{
    if (S.isEmpty()) {
        SetHintLine(QString());
        return;
    }
    QString r = EvaluateText(S);
    // Compared before MakeHint, which may clear the result or add units to it.
    const bool differed = r != S;
    MakeHint(r);
    SetHintLine(differed && !S.isEmpty() && !r.isEmpty() ? S + QStringLiteral(" = ") + r : r);
}

// Returns the result in the user's notation, or S itself when it is already a number, no parameter
// is bound, or the evaluation gives nothing.
QString TExpObserver::EvaluateText(const QString &S)
{
    double v = 0;
    if (ObserverTryParse(S, v) || !FExpValue)
        return S;
    // A Boolean field shows its value as "True" or "False", which the parameter reads as
    // a value. In an expression they are plain names: evaluated for the hint, the
    // document would make a variable of that name (value 0) each time the field takes
    // the focus.
    if (dynamic_cast<const TExpBoolean *>(FExpValue)
        && (S.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || S.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0))
        return S;
    try {
        QVariant result;
        FExpValue->Evaluate(nullptr, LocalizedToInvariant(S), result);
        if (!result.isValid())
            return S;
        return InvariantToLocalized(result.toString());
    } catch (...) {
        // Whatever fails stands for itself: the parameter reports it where it is used.
        return S;
    }
}

void TExpObserver::MakeHint(QString &R)
{
    if (R == AsString())
        R.clear();
}

// Judges the parameter's evaluated value, not the text, so "2-5" is refused as -3 under a rule
// that forbids negatives. NotZero refuses 0 alone: a step of -2 passes, and the upper bound does
// not apply to it. Parameters that are neither integer nor double are not judged.
QString TExpObserver::RefusedEntry(const QString &Typed, bool MadeNames) const
{
    if (FCountRule == TCountRule::Any || !FExpValue)
        return QString();
    double value = 0;
    if (const auto *count = dynamic_cast<const TExpInteger *>(FExpValue))
        value = count->Value();
    else if (const auto *number = dynamic_cast<const TExpDouble *>(FExpValue))
        value = number->Value();
    else
        return QString();
    const QString name = FCountName.isEmpty() ? tr("Die Anzahl") : FCountName;
    // A new variable's 0 stands in until the user gives it its value: the entry stays.
    const bool zeroRefused = (FCountRule == TCountRule::Positive || FCountRule == TCountRule::NotZero) && !MadeNames;
    QString why;
    if (value < 0 && FCountRule != TCountRule::NotZero)
        why = tr("%1 kann nicht negativ sein").arg(name);
    else if (value == 0 && zeroRefused)
        why = FCountRule == TCountRule::NotZero ? tr("%1 kann nicht 0 sein").arg(name)
                                                : tr("%1 muss größer als 0 sein").arg(name);
    else if (FCountRule != TCountRule::NotZero && value > double(cMaxRepeatCount))
        // Each repetition is a bore or a pass generation writes and the simulation walks.
        why = tr("%1 kann nicht größer als %2 sein").arg(name).arg(cMaxRepeatCount);
    if (why.isEmpty())
        return QString();
    double typed = 0;
    if (ObserverTryParse(Typed, typed))
        return tr("%1: \"%2\" wird nicht übernommen.").arg(why, Typed);
    // An expression: the user reads the value it gave.
    return tr("%1: \"%2\" ergibt %3 und wird nicht übernommen.")
        .arg(why, Typed, ObserverFormat(QStringLiteral("0.###"), value));
}

// EvaluateInPlace reads its result through this hook; the length observer overrides it to convert
// from millimetres.
bool TExpObserver::ParseValue(const QString &Text, double &Value)
{
    return ObserverTryParse(Text, Value);
}

void TExpObserver::StoreText(const QString &S)
{
    if (FExpValue)
        FExpValue->SetEditExpression(S);
}

// Stores first and judges afterwards, because only the evaluated parameter shows whether the value
// is allowed and which variables the entry made. Both the refusal and the answer No go back
// through the same TEntryUndo.
void TExpObserver::StoreData()
{
    if (!FExpValue || !FAttachedEdit)
        return;
    const QString text = AsString();
    TExpBase *param = FExpValue;
    // Must exist before StoreText, so that it covers the state before the entry.
    TEntryUndo entry(*param);
    StoreText(text);
    // Storing may notify others, who can rebind or release this field. The entry then no longer
    // belongs to the shown parameter and is left alone.
    if (FExpValue != param)
        return;
    // Evaluated now (the item frame may not evaluate it): a name the entry uses and no
    // list defines becomes its variable here. A failure is told where the item is drawn
    // or generated; the field keeps what was typed.
    // A value that cannot be evaluated here is judged there as well: only an entry that
    // gave a value can be refused for it.
    bool evaluated = true;
    try {
        (void)param->ValueAsString();
        evaluated = !param->EvaluationFailed();
    } catch (const std::exception &) {
        evaluated = false;
    }
    QWidget *owner = FAttachedEdit ? FAttachedEdit->window() : nullptr;
    if (const QString refused = evaluated ? RefusedEntry(text.trimmed(), !entry.MadeNames().isEmpty()) : QString();
        !refused.isEmpty()) {
        // Taken back and shown again before the message opens, so the field already holds its
        // former content while the user reads.
        entry.TakeBack();
        SubjectChanged();
        QMessageBox::warning(owner, owner ? owner->windowTitle() : QString(), refused);
        return;
    }
    // From here the entry is accepted; the user is asked only if it made variables.
    const QStringList made = entry.MadeNames();
    if (made.isEmpty())
        return;
    QStringList lines;
    for (const QString &name : made)
        lines << QStringLiteral("    %1 = 0").arg(name);
    QMessageBox question(QMessageBox::Question, owner ? owner->windowTitle() : QString(),
        tr("Die Eingabe \"%1\" legt neue Variablen an:\n%2").arg(text.trimmed(), lines.join(u'\n')),
        QMessageBox::Yes | QMessageBox::No, owner);
    question.setInformativeText(tr("Behalten? Nein nimmt die Eingabe zurück."));
    question.setDefaultButton(QMessageBox::Yes);
    // Escape counts as No, so dismissing the question takes back the entry and its new variables.
    question.setEscapeButton(QMessageBox::No);
    question.setObjectName(QStringLiteral("MadeVariablesQuestion"));
    // exec() runs an event loop in which the field can be bound to another parameter or lose its
    // own. In that case nothing is taken back.
    if (question.exec() == QMessageBox::Yes || FExpValue != param)
        return;
    entry.TakeBack();
    SubjectChanged();
}

// Besides trimming, this refreshes the hint and, through setText, resets the edit's modified flag,
// so DoExit stores only what changes after the focus came in.
void TExpObserver::DoEnter()
{
    SetAsString(AsString().trimmed());
}

// A number is reformatted before it is stored, and StoreData then reads the reformatted text.
// Without a modification nothing is stored, so passing through a field leaves its parameter
// untouched.
void TExpObserver::DoExit()
{
    if (!FAttachedEdit)
        return;
    double v = 0;
    if (ObserverTryParse(AsString(), v)) {
        // setText clears the modified flag, so it is carried over the reformatting; otherwise a
        // typed number would never be stored.
        const bool modified = FAttachedEdit->isModified();
        SetAsExtended(v);
        FAttachedEdit->setModified(modified);
    }
    if (FAttachedEdit->isModified()) {
        // Cleared before storing, because a message box opened by StoreData can cause another
        // focus-out, which must not store the entry a second time.
        FAttachedEdit->setModified(false);
        StoreData();
    }
}

void TExpObserver::EvaluateInPlace()
{
    if (!FAttachedEdit)
        return;
    if (!FAttachedEdit->hasSelectedText()) {
        const QString r = EvaluateText(AsString().trimmed());
        double v = 0;
        if (ParseValue(r, v))
            SetAsExtended(v);
        else
            SetAsString(r);
    } else {
        // The result replaces just the selection, without unit conversion, as it remains part of a
        // larger expression: "(2+3)" selected in "a*(2+3)" leaves "a*5".
        FAttachedEdit->insert(EvaluateText(FAttachedEdit->selectedText().trimmed()));
    }
    // Setting the text by code clears the flag; without this line, leaving the field would not
    // store the result.
    FAttachedEdit->setModified(true);
}

QString TExpObserver::CalculatorProgram()
{
    if (TGlbCfgList *list = GlbCfgList())
        if (TCustomIniFile *ini = list->Ini()) {
            const QString program
                = ini->ReadString(QStringLiteral("System"), QStringLiteral("Calculator"), QString());
            if (!program.trimmed().isEmpty())
                return program.trimmed();
        }
    // The first program found on the search path wins. If there is none, the result is empty and
    // the default starter returns false.
    for (const char *name : { "gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc" }) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

std::function<bool(const QString &)> &TExpObserver::CalculatorStarter()
{
    // One static function for all observers: assigning through the returned reference replaces it
    // for the whole program.
    static std::function<bool(const QString &)> starter = [](const QString &Program) {
        // A program with an empty argument list: never a shell, nothing of the field passed.
        return !Program.isEmpty() && QProcess::startDetached(Program, QStringList());
    };
    return starter;
}

bool TExpObserver::eventFilter(QObject *Watched, QEvent *Event)
{
    // While the edit is being destroyed it is no longer a QLineEdit, so the cast fails and its
    // last events are passed on unhandled.
    if (!FEditObject || Watched != FEditObject || !qobject_cast<QLineEdit *>(Watched))
        return QObject::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::FocusIn:
        DoEnter();
        break;
    case QEvent::FocusOut:
        DoExit();
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(Event);
        // Exactly Ctrl is required, so Ctrl+Shift+Home still reaches the edit and selects. The
        // keypad flag is ignored, which lets the keypad's Enter start the calculator too.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
            break;
        if (key->key() == Qt::Key_Home) {
            EvaluateInPlace();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CalculatorStarter()(CalculatorProgram());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}

// ----- TExpLengObserver ---------------------------------------------------------------------------

TExpLengObserver::TExpLengObserver(QObject *AOwner)
    : TExpObserver(AOwner)
{
    // The second subject, beside the parameter, is the display unit. Format and label are renewed
    // before the value is shown again in the new unit. A notification during construction does no
    // harm, since neither edit nor label is attached yet.
    FCalcUnitObserver = std::make_unique<TObserver>();
    FCalcUnitObserver->SetOnUpdate([this](TObserver *) {
        UpdateFormat();
        UpdateUnitLabel();
        SubjectChanged();
    });
    FCalcUnitObserver->SetSubject(&LengUnit());
}

TExpLengObserver::~TExpLengObserver()
{
    FCalcUnitObserver->SetSubject(nullptr);
    if (FAttachedLabel)
        FAttachedLabel->removeEventFilter(this);
}

// Throws when no parameter is bound or it is not a TExpDouble, so callers may use the reference
// unchecked.
TExpDouble &TExpLengObserver::Length() const
{
    auto *d = dynamic_cast<TExpDouble *>(ExpValue());
    if (!d)
        throw EInvalidCast();
    return *d;
}

void TExpLengObserver::SetAttachedLabel(QLabel *Value)
{
    if (Value == FAttachedLabel)
        return;
    if (FAttachedLabel)
        FAttachedLabel->removeEventFilter(this);
    FAttachedLabel = Value;
    FLabelObject = Value;
    if (Value)
        Value->installEventFilter(this);
    UpdateUnitLabel();
}

bool TExpLengObserver::eventFilter(QObject *Watched, QEvent *Event)
{
    // Switches between ids 0 and 1; any other id returns to 0. The fields are refreshed through
    // each observer's FCalcUnitObserver, not from here.
    if (FLabelObject && Watched == FLabelObject && Event->type() == QEvent::MouseButtonDblClick) {
        // Every length field of the program follows the unit.
        LengUnit().SetId(LengUnit().Id() == 0 ? 1 : 0);
        return true;
    }
    return TExpObserver::eventFilter(Watched, Event);
}

void TExpLengObserver::UpdateFormat()
{
    SetFormatString(LengUnit().LongFormat());
}

void TExpLengObserver::UpdateUnitLabel()
{
    if (FAttachedLabel)
        FAttachedLabel->setText(LengUnit().Text());
}

// Factor is the number of millimetres in one display unit: a stored 50.8 with inches shown gives
// 50.8 / 25.4 = 2.
void TExpLengObserver::ShowValue()
{
    SetAsExtended(Length().Value() / LengUnit().Factor());
}

// X is already in the display unit. The hint is set after SetAsString, which would overwrite it: 2
// in inches gets the line "50.8mm". For unit 0, or the value 0, the line stays empty.
void TExpLengObserver::SetAsExtended(double X)
{
    UpdateFormat();
    SetAsString(ObserverFormat(FormatString(), X));
    if (LengUnit().Id() != 0 && X != 0)
        SetHintLine(FormatFloatPattern(QStringLiteral("0.###"), X * LengUnit().Factor(),
                        LocalDecimalSeparator())
            + QStringLiteral("mm"));
    else
        SetHintLine(QString());
}

void TExpLengObserver::SetAsString(const QString &S)
{
    TExpObserver::SetAsString(S);
    UpdateUnitLabel();
}

// Text is an evaluated result and thus in millimetres, so it is divided to get the display unit.
// StoreText goes the opposite way.
bool TExpLengObserver::ParseValue(const QString &Text, double &Value)
{
    if (!ObserverTryParse(Text, Value))
        return false;
    Value /= LengUnit().Factor();
    return true;
}

// A bare number is in the display unit, an expression in millimetres. With inches shown, "2"
// stores 50.8, whereas "1+1" is kept as typed and yields 2 mm.
void TExpLengObserver::StoreText(const QString &S)
{
    double v = 0;
    if (ObserverTryParse(S, v))
        Length().SetValue(v * LengUnit().Factor());
    else
        Length().SetEditExpression(S);
}

// The limit is checked first and applies even under the rule Any. Comparisons are made in
// millimetres; only the figures in the messages are converted. The count rule of the base class
// plays no part here.
QString TExpLengObserver::RefusedEntry(const QString &Typed, bool MadeNames) const
{
    if (FRule == TLengthRule::Any && !FLimit)
        return QString();
    const double value = double(Length().Value());
    // The tolerance of 1e-9 mm absorbs rounding from the unit conversion: with a limit of 19, a
    // value of 19.0000000005 passes and 19.001 is refused.
    if (const std::optional<TLengthLimitValue> limit = FLimit ? FLimit() : std::nullopt;
        limit && value > limit->Most + 1e-9) {
        const QString name = FRuleName.isEmpty() ? tr("Das Maß") : FRuleName;
        const QString most
            = ObserverFormat(QStringLiteral("0.###"), limit->Most / double(LengUnit().Factor())) + LengUnit().Text();
        double typed = 0;
        if (ObserverTryParse(Typed, typed))
            return tr("%1 kann nicht größer als %2 (%3) sein: \"%4\" wird nicht übernommen.")
                .arg(name, limit->What, most, Typed);
        const QString result = ObserverFormat(QStringLiteral("0.###"), value / double(LengUnit().Factor())) + LengUnit().Text();
        return tr("%1 kann nicht größer als %2 (%3) sein: \"%4\" ergibt %5 und wird nicht übernommen.")
            .arg(name, limit->What, most, Typed, result);
    }
    if (FRule == TLengthRule::Any)
        return QString();
    // Negative values are refused even when the entry made variables: "x-5" with a new x gives -5.
    // Only a zero is tolerated in that case.
    const bool negative = value < 0;
    // A new variable's 0 stands in until the user gives it its value: the entry stays.
    const bool zero = FRule == TLengthRule::Positive && value == 0 && !MadeNames;
    if (!negative && !zero)
        return QString();
    const QString name = FRuleName.isEmpty() ? tr("Das Maß") : FRuleName;
    double typed = 0;
    if (ObserverTryParse(Typed, typed))
        return negative ? tr("%1 kann nicht negativ sein: \"%2\" wird nicht übernommen.").arg(name, Typed)
                        : tr("%1 muss größer als 0 sein: \"%2\" wird nicht übernommen.").arg(name, Typed);
    // An expression: the user reads the value it gave.
    const QString result = ObserverFormat(QStringLiteral("0.###"), value / double(LengUnit().Factor())) + LengUnit().Text();
    return negative
        ? tr("%1 kann nicht negativ sein: \"%2\" ergibt %3 und wird nicht übernommen.").arg(name, Typed, result)
        : tr("%1 muss größer als 0 sein: \"%2\" ergibt %3 und wird nicht übernommen.").arg(name, Typed, result);
}

// R arrives in millimetres. With inches shown, "15" becomes "0.5906in = 15mm", and UpdateHint puts
// the expression in front. A part that would merely repeat the field's text is dropped, and a
// result that is no number is only marked "[mm]".
void TExpLengObserver::MakeHint(QString &R)
{
    const QString text = AsString();
    if (R.isEmpty())
        return;
    if (R == text) {
        R.clear();
        return;
    }
    double v = 0;
    if (ObserverTryParse(R, v)) {
        // The shown unit first, then millimetres when another unit is shown.
        auto inUnit = [&](const TLengUnit &Unit) {
            QString s = Unit.FormatAsUnitShort(v);
            if (s == text)
                return QString();
            s += Unit.Text();
            return s == text ? QString() : s;
        };
        R = inUnit(LengUnit());
        if (LengUnit().Id() != BaseLengUnit().Id()) {
            const QString b = inUnit(BaseLengUnit());
            if (!b.isEmpty())
                R = R.isEmpty() ? b : R + QStringLiteral(" = ") + b;
        }
    } else {
        R += QStringLiteral("[mm]");
    }
    if (R == text)
        R.clear();
}

// ----- TObserverHost ------------------------------------------------------------------------------

TObserverHost::TObserverHost(QWidget *AHost)
    : FHost(AHost)
{
}

// LengObserver and ExpObserver search by this name, so the edits of one host need distinct object
// names; two with the same name would share the observer bound to the first.
QString TObserverHost::ObserverName(const QObject *Control)
{
    return Control->objectName() + QStringLiteral("Observer");
}

// The prefix is matched in any case. A name without it yields an empty string, and
// CreateLengObserver then looks for no label.
QString TObserverHost::UnitLabelName(const QString &ControlName)
{
    if (ControlName.left(3).toLower() != QLatin1String("edt"))
        return QString();
    return QStringLiteral("unit") + ControlName.mid(3);
}

// Does not look for an existing observer; LengObserver does that. The host widget owns the result
// as its QObject parent. The label may sit at any depth below the host.
TExpLengObserver *TObserverHost::CreateLengObserver(QLineEdit *Edit, QLabel *Label)
{
    auto *o = new TExpLengObserver(FHost);
    o->setObjectName(ObserverName(Edit));
    o->SetAttachedEdit(Edit);
    if (!Label) {
        const QString name = UnitLabelName(Edit->objectName());
        if (!name.isEmpty())
            Label = FHost->findChild<QLabel *>(name);
    }
    o->SetAttachedLabel(Label);
    return o;
}

TExpLengObserver *TObserverHost::LengObserver(QLineEdit *Edit)
{
    // Only direct children are searched, so an observer belonging to a nested frame with an edit
    // of the same name is not picked up.
    if (auto *o = FHost->findChild<TExpLengObserver *>(ObserverName(Edit), Qt::FindDirectChildrenOnly))
        return o;
    return CreateLengObserver(Edit);
}

TExpObserver *TObserverHost::ExpObserver(QLineEdit *Edit)
{
    // A length observer is a TExpObserver as well, so one already made for this edit is returned
    // instead of a second being attached.
    if (auto *o = FHost->findChild<TExpObserver *>(ObserverName(Edit), Qt::FindDirectChildrenOnly))
        return o;
    auto *o = new TExpObserver(FHost);
    o->setObjectName(ObserverName(Edit));
    o->SetAttachedEdit(Edit);
    return o;
}

// Only the parameters are unbound. The observers stay attached to their edits and labels and can
// be bound again with SetExpValue.
void TObserverHost::Clear()
{
    for (TBaseObserver *o : FHost->findChildren<TBaseObserver *>(QString(), Qt::FindDirectChildrenOnly))
        o->Clear();
}
