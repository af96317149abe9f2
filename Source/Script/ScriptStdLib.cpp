#include "Script/ScriptStdLib.h"

#include "Script/ScriptError.h"
#include "Script/ScriptMemory.h"

#include <cmath>

namespace
{

TValue Text(const QString &s)
{
    return TValue(s);
}

// Widths and precisions of "Format" above this are refused: a few digits in a script
// would otherwise ask for gigabytes of blanks or zeros.
constexpr int cMaxFormatWidth = 4096;

// "Format" with the common specifiers: %d %s %f %g %e %n %x %%, width and precision.
QString FormatText(const QString &format, const TScriptArgs &args, int first)
{
    const auto invalid = [&format] {
        return EScriptRuntimeError(
            QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
    };
    // Digits from j on, as long as the number stays within the bound.
    const auto readNumber = [&](qsizetype &j) {
        int value = 0;
        while (j < format.size() && format.at(j).isDigit()) {
            value = value * 10 + format.at(j++).digitValue();
            if (value > cMaxFormatWidth)
                throw invalid();
        }
        return value;
    };
    QString out;
    int next = first;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out.append(c);
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('%')) {
            out.append(QLatin1Char('%'));
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool left = false;
        if (j < format.size() && format.at(j) == QLatin1Char('-')) {
            left = true;
            ++j;
        }
        const int width = readNumber(j);
        int precision = -1;
        if (j < format.size() && format.at(j) == QLatin1Char('.')) {
            ++j;
            precision = readNumber(j);
        }
        if (j >= format.size())
            throw EScriptRuntimeError(
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
        const QChar conversion = format.at(j).toLower();
        if (next >= args.Count())
            throw EScriptRuntimeError(
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
        const TValue &arg = args[next++];
        QString piece;
        switch (conversion.unicode()) {
        case 'd':
            piece = QString::number(arg.AsInteger());
            if (precision > 0)
                piece = piece.rightJustified(precision, QLatin1Char('0'));
            break;
        case 'x':
            piece = QString::number(static_cast<qulonglong>(arg.AsInteger()), 16).toUpper();
            if (precision > 0)
                piece = piece.rightJustified(precision, QLatin1Char('0'));
            break;
        case 's':
            piece = arg.AsString();
            if (precision >= 0)
                piece.truncate(precision);
            break;
        case 'f':
            piece = QString::number(arg.AsFloat(), 'f', precision < 0 ? 2 : precision);
            break;
        case 'e':
            piece = QString::number(arg.AsFloat(), 'E', precision < 0 ? 15 : precision);
            break;
        case 'g':
            piece = FloatToScriptText(arg.AsFloat());
            break;
        case 'n': {
            piece = QString::number(arg.AsFloat(), 'f', precision < 0 ? 2 : precision);
            break;
        }
        default:
            throw EScriptRuntimeError(
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
        }
        if (piece.size() < width)
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out.append(piece);
        i = j;
    }
    return out;
}

std::int64_t LengthOf(const TValue &v)
{
    if (v.IsArray())
        return static_cast<std::int64_t>(v.Items().size());
    return v.AsString().size();
}

} // namespace

void RegisterStandardLibrary(TScriptHostUnit &unit)
{
    using A = const TScriptArgs &;
    // strings
    unit.AddFunction(QStringLiteral("Length"), 1, 1, [](A a) { return TValue(LengthOf(a[0])); });
    unit.AddFunction(QStringLiteral("Copy"), 2, 3, [](A a) {
        const QString s = a.Str(0);
        const std::int64_t index = std::max<std::int64_t>(a.Int(1), 1);
        const std::int64_t count = a.Count() > 2 ? a.Int(2) : s.size();
        if (count <= 0 || index > s.size())
            return Text(QString());
        return Text(s.mid(static_cast<qsizetype>(index - 1),
            static_cast<qsizetype>(std::min<std::int64_t>(count, s.size()))));
    });
    unit.AddFunction(QStringLiteral("Pos"), 2, 2,
        [](A a) { return TValue(static_cast<std::int64_t>(a.Str(1).indexOf(a.Str(0)) + 1)); });
    unit.AddFunction(
        QStringLiteral("UpperCase"), 1, 1, [](A a) { return Text(a.Str(0).toUpper()); });
    unit.AddFunction(
        QStringLiteral("LowerCase"), 1, 1, [](A a) { return Text(a.Str(0).toLower()); });
    unit.AddFunction(QStringLiteral("Trim"), 1, 1, [](A a) { return Text(a.Str(0).trimmed()); });
    unit.AddFunction(QStringLiteral("StringOfChar"), 2, 2, [](A a) {
        const QString c = a.Str(0);
        const std::int64_t n = std::clamp<std::int64_t>(a.Int(1), 0, 10'000'000);
        TScriptMemory::Check(2 * n);
        return Text(c.isEmpty() ? QString() : QString(static_cast<qsizetype>(n), c.at(0)));
    });
    unit.AddFunction(QStringLiteral("StringReplace"), 3, 4, [](A a) {
        QString s = a.Str(0);
        const QString from = a.Str(1);
        const QString to = a.Str(2);
        // A short text replaced by a long one many times grows the string: refused
        // before it is built.
        if (!from.isEmpty() && to.size() > from.size())
            TScriptMemory::Check(2 * (std::int64_t(s.size())
                + std::int64_t(s.count(from)) * std::int64_t(to.size() - from.size())));
        return Text(s.replace(from, to));
    });
    unit.AddFunction(QStringLiteral("Format"), 2, 2, [](A a) {
        const TValue &list = a[1];
        if (list.IsArray())
            return Text(FormatText(a.Str(0),
                TScriptArgs(list.Items().data(), static_cast<int>(list.Items().size())), 0));
        return Text(FormatText(a.Str(0), a, 1));
    });
    unit.AddFunction(QStringLiteral("Chr"), 1, 1,
        [](A a) { return Text(QString(QChar(static_cast<char16_t>(a.Int(0) & 0xFFFF)))); });
    unit.AddFunction(QStringLiteral("Ord"), 1, 1, [](A a) {
        if (a[0].IsString()) {
            const QString s = a[0].RawString();
            if (s.size() != 1)
                throw EScriptRuntimeError(QStringLiteral("Character expected"));
            return TValue(static_cast<std::int64_t>(s.at(0).unicode()));
        }
        return TValue(a.Int(0));
    });
    // conversions
    unit.AddFunction(
        QStringLiteral("IntToStr"), 1, 1, [](A a) { return Text(QString::number(a.Int(0))); });
    unit.AddFunction(QStringLiteral("IntToHex"), 2, 2, [](A a) {
        return Text(
            QString::number(static_cast<qulonglong>(a.Int(0)), 16)
                .toUpper()
                .rightJustified(static_cast<qsizetype>(std::clamp<std::int64_t>(a.Int(1), 0, 32)),
                    QLatin1Char('0')));
    });
    unit.AddFunction(QStringLiteral("FloatToStr"), 1, 1,
        [](A a) { return Text(FloatToScriptText(a.Float(0))); });
    unit.AddFunction(QStringLiteral("VarToStr"), 1, 1,
        [](A a) { return a[0].IsNull() ? Text(QString()) : Text(a[0].ToText()); });
    unit.AddFunction(QStringLiteral("BoolToStr"), 1, 2, [](A a) {
        const bool b = a.Bool(0);
        if (a.Bool(1))
            return Text(b ? QStringLiteral("True") : QStringLiteral("False"));
        return Text(b ? QStringLiteral("-1") : QStringLiteral("0"));
    });
    unit.AddFunction(QStringLiteral("StrToInt"), 1, 1, [](A a) {
        bool ok = false;
        const qlonglong v = a.Str(0).trimmed().toLongLong(&ok);
        if (!ok)
            throw EScriptRuntimeError(
                QStringLiteral("'%1' is not a valid integer value").arg(a.Str(0)));
        return TValue(static_cast<std::int64_t>(v));
    });
    unit.AddFunction(QStringLiteral("StrToIntDef"), 2, 2, [](A a) {
        bool ok = false;
        const qlonglong v = a.Str(0).trimmed().toLongLong(&ok);
        return ok ? TValue(static_cast<std::int64_t>(v)) : TValue(a.Int(1));
    });
    unit.AddFunction(QStringLiteral("StrToFloat"), 1, 1, [](A a) {
        bool ok = false;
        const double v = a.Str(0).trimmed().toDouble(&ok);
        if (!ok)
            throw EScriptRuntimeError(
                QStringLiteral("'%1' is not a valid floating point value").arg(a.Str(0)));
        return TValue(v);
    });
    // numbers
    unit.AddFunction(QStringLiteral("Abs"), 1, 1, [](A a) {
        if (a[0].IsInteger() && a[0].RawInteger() != std::numeric_limits<std::int64_t>::min())
            return TValue(std::abs(a[0].RawInteger()));
        return TValue(std::fabs(a.Float(0)));
    });
    unit.AddFunction(QStringLiteral("Sqr"), 1, 1, [](A a) {
        if (a[0].IsInteger())
            return ValueMul(a[0], a[0]);
        return TValue(a.Float(0) * a.Float(0));
    });
    // Real functions whose domain an argument can leave.
    const auto real1 = [&unit](const QString &name, double (*f)(double)) {
        unit.AddFunction(name, 1, 1, [name, f](A a) {
            const double x = a.Float(0);
            return TValue(DomainChecked(name, f(x), x));
        });
    };
    real1(QStringLiteral("Sqrt"), [](double x) { return std::sqrt(x); });
    unit.AddFunction(QStringLiteral("Sin"), 1, 1, [](A a) { return TValue(std::sin(a.Float(0))); });
    unit.AddFunction(QStringLiteral("Cos"), 1, 1, [](A a) { return TValue(std::cos(a.Float(0))); });
    unit.AddFunction(QStringLiteral("Tan"), 1, 1, [](A a) { return TValue(std::tan(a.Float(0))); });
    unit.AddFunction(
        QStringLiteral("ArcTan"), 1, 1, [](A a) { return TValue(std::atan(a.Float(0))); });
    unit.AddFunction(QStringLiteral("ArcTan2"), 2, 2,
        [](A a) { return TValue(std::atan2(a.Float(0), a.Float(1))); });
    real1(QStringLiteral("Exp"), [](double x) { return std::exp(x); });
    real1(QStringLiteral("Ln"), [](double x) { return std::log(x); });
    unit.AddFunction(QStringLiteral("Power"), 2, 2, [](A a) {
        const double x = a.Float(0);
        const double y = a.Float(1);
        return TValue(DomainChecked(QStringLiteral("Power"), std::pow(x, y), x, y));
    });
    unit.AddFunction(QStringLiteral("Pi"), 0, 0, [](A) { return TValue(M_PI); });
    unit.AddFunction(
        QStringLiteral("Int"), 1, 1, [](A a) { return TValue(std::trunc(a.Float(0))); });
    unit.AddFunction(QStringLiteral("Frac"), 1, 1, [](A a) {
        const double v = a.Float(0);
        return TValue(v - std::trunc(v));
    });
    unit.AddFunction(QStringLiteral("Trunc"), 1, 1,
        [](A a) { return TValue(TValue(std::trunc(a.Float(0))).AsInteger()); });
    unit.AddFunction(
        QStringLiteral("Round"), 1, 1, [](A a) { return TValue(TValue(a.Float(0)).AsInteger()); });
    unit.AddFunction(QStringLiteral("Odd"), 1, 1, [](A a) { return TValue((a.Int(0) & 1) != 0); });
    unit.AddFunction(QStringLiteral("Min"), 2, 2,
        [](A a) { return ValueCompare(a[0], a[1]) <= 0 ? a[0] : a[1]; });
    unit.AddFunction(QStringLiteral("Max"), 2, 2,
        [](A a) { return ValueCompare(a[0], a[1]) >= 0 ? a[0] : a[1]; });
    // arrays and variants
    unit.AddFunction(QStringLiteral("Low"), 1, 1,
        [](A a) { return TValue(a[0].IsArray() ? a[0].ArrayLow() : 1); });
    unit.AddFunction(QStringLiteral("High"), 1, 1, [](A a) {
        if (a[0].IsArray())
            return TValue(a[0].ArrayLow() + static_cast<std::int64_t>(a[0].Items().size()) - 1);
        return TValue(LengthOf(a[0]));
    });
    unit.AddFunction(QStringLiteral("VarArrayOf"), 1, 1,
        [](A a) { return a[0].IsArray() ? a[0] : TValue::Array({ a[0] }); });
    unit.AddFunction(QStringLiteral("VarIsNull"), 1, 1, [](A a) { return TValue(a[0].IsNull()); });
    unit.AddFunction(
        QStringLiteral("VarIsEmpty"), 1, 1, [](A a) { return TValue(a[0].IsUnassigned()); });
    unit.AddFunction(
        QStringLiteral("VarIsClear"), 1, 1, [](A a) { return TValue(a[0].IsUnassigned()); });
    unit.AddFunction(QStringLiteral("Assigned"), 1, 1,
        [](A a) { return TValue(!a[0].IsUnassigned() && !a[0].IsNull()); });
}

double DomainChecked(const QString &Function, double Result, double Argument, double Second)
{
    if (std::isfinite(Result) || !std::isfinite(Argument) || !std::isfinite(Second))
        return Result;
    throw EScriptRuntimeError(
        QStringLiteral("Argument outside the domain of %1: %2").arg(Function).arg(Argument));
}

void RegisterExceptionClass(TScriptHost &host)
{
    auto builder = host.AddClass<TScriptException>(QStringLiteral("Exception"));
    builder
        .Constructor(1, 1,
            [](const TScriptArgs &a) {
                return std::make_shared<TScriptException>(QStringLiteral("Exception"), a.Str(0));
            })
        .Property(
            QStringLiteral("Message"), [](TScriptException &e) { return TValue(e.Message); },
            [](TScriptException &e, const TValue &v) { e.Message = v.AsString(); })
        .Property(
            QStringLiteral("ClassName"), [](TScriptException &e) { return TValue(e.ClassName); });
    const TScriptClass *cls = &builder.Class();
    host.ExceptionClass = cls;
    host.MakeException = [cls](const QString &className, const QString &message) {
        auto e = std::make_shared<TScriptException>(className, message);
        TScriptException *p = e.get();
        return TValue::Object(cls, p, std::move(e));
    };
    host.ExceptionMessage = [cls](const TValue &v) {
        if (v.IsObject() && v.ObjectClass()->InheritsFrom(cls)) {
            void *self = v.ObjectPtr();
            const TClassMember *m = v.ObjectClass()->FindMember(QStringLiteral("Message"), self);
            if (m && m->Get)
                return m->Get(self, TScriptArgs()).AsString();
        }
        return v.ToText();
    };
}
