/*
 * Exposes the live data objects and the PLC module to scripts as the unit "OvSinumerikTypes".
 * Registration builds the base class first, then the data classes with their write event, then the
 * PLC module with its cell properties, and last the unit's own property and constants. A script
 * read goes straight to the object's getter, while a PLC write passes a range check for whole
 * numbers and then turns a refused write into a script error. The lambdas run long after
 * registration has returned, so they capture by value or share what they need.
 */
#include "MachineSpecific/OvSinumerikTypesLibrary.h"

#include "MachineSpecific/OvSinumerikTypes.h"
#include "Script/ScriptError.h"
#include "Script/ScriptHost.h"

#include <limits>
#include <memory>

namespace
{

// A value for a PLC cell of that range; a script value outside it is an error instead of
// a different number reaching the machine.
qint64 PlcValueInRange(const TValue &Value, qint64 Low, qint64 High, const char *What)
{
    // The check runs on the 64-bit value, before callers narrow it to int. Narrowed first,
    // 4294967296 would become 0 and pass as a valid byte. Both limits are included.
    const qint64 v = Value.AsInteger();
    if (v < Low || v > High)
        throw EScriptRuntimeError(QStringLiteral("%1 value %2 outside %3..%4")
                                      .arg(QLatin1String(What))
                                      .arg(v)
                                      .arg(Low)
                                      .arg(High));
    return v;
}

// Turns a false answer into a script error. The handler's setters also answer false when no PLC
// access is set, so a script that writes while disconnected stops here, whereas its reads quietly
// get 0 or false.
void PlcWritten(bool Done)
{
    if (!Done)
        throw EScriptRuntimeError(QStringLiteral("The PLC did not take the value"));
}

int Index(const TScriptArgs &Args, int I)
{
    return int(Args.Int(I));
}

// The byte, word, double-word and float cells of one area (a data block number, or
// memory, inputs, outputs); Area reads the area from the leading indexes.
template <class TArea>
void AddCellProperties(
    TScriptClassBuilder<TPlcModuleHandler> &Cls, const QString &Prefix, int AreaIndexes, TArea Area)
{
    // The first n script indexes choose the area and the cell indexes follow. For DataBlockBit[20,
    // 8, 3] n is 1: Area reads 20, the byte is 8 and the bit is 3. For MemoryBit[8, 3] n is 0, so
    // the byte comes first.
    const int n = AreaIndexes;
    Cls.IndexedProperty(
        Prefix + QStringLiteral("Bit"), n + 2,
        [Area, n](TPlcModuleHandler &P, const TScriptArgs &A) {
            return TValue(P.GetBit(Area(A), Index(A, n), Index(A, n + 1)));
        },
        [Area, n](TPlcModuleHandler &P, const TScriptArgs &A, const TValue &V) {
            PlcWritten(P.SetBit(Area(A), Index(A, n), Index(A, n + 1), V.AsBoolean()));
        });
    Cls.IndexedProperty(
        Prefix + QStringLiteral("Byte"), n + 1,
        [Area, n](TPlcModuleHandler &P, const TScriptArgs &A) {
            return TValue(P.GetByte(Area(A), Index(A, n)));
        },
        [Area, n](TPlcModuleHandler &P, const TScriptArgs &A, const TValue &V) {
            PlcWritten(P.SetByte(Area(A), Index(A, n), int(PlcValueInRange(V, 0, 255, "Byte"))));
        });
    Cls.IndexedProperty(
        Prefix + QStringLiteral("Word"), n + 1,
        [Area, n](TPlcModuleHandler &P, const TScriptArgs &A) {
            return TValue(P.GetWord(Area(A), Index(A, n)));
        },
        [Area, n](TPlcModuleHandler &P, const TScriptArgs &A, const TValue &V) {
            // Words are written as unsigned numbers: 65535 is accepted and -1 is an error, even
            // though both have the same 16 bits.
            PlcWritten(P.SetWord(Area(A), Index(A, n), int(PlcValueInRange(V, 0, 65535, "Word"))));
        });
    Cls.IndexedProperty(
        Prefix + QStringLiteral("DoubleWord"), n + 1,
        [Area, n](TPlcModuleHandler &P, const TScriptArgs &A) {
            return TValue(P.GetDoubleWord(Area(A), Index(A, n)));
        },
        [Area, n](TPlcModuleHandler &P, const TScriptArgs &A, const TValue &V) {
            // Unlike bytes and words, double words take the signed 32-bit range, which fits the
            // int parameter of SetDoubleWord. A script writes all bits set as -1; 4294967295 is
            // refused.
            PlcWritten(P.SetDoubleWord(Area(A), Index(A, n),
                int(PlcValueInRange(V, std::numeric_limits<qint32>::min(),
                    std::numeric_limits<qint32>::max(), "DoubleWord"))));
        });
    Cls.IndexedProperty(
        Prefix + QStringLiteral("Float"), n + 1,
        [Area, n](TPlcModuleHandler &P, const TScriptArgs &A) {
            return TValue(P.GetFloat(Area(A), Index(A, n)));
        },
        [Area, n](TPlcModuleHandler &P, const TScriptArgs &A, const TValue &V) {
            // No range check applies to floats; the value goes on as a double, and only a refused
            // write raises an error.
            PlcWritten(P.SetFloat(Area(A), Index(A, n), V.AsFloat()));
        });
}

// Adds the OnWriteData event to one concrete data class. It is a template because the sender must
// be handed to the script as an object of exactly that class, not of the common base.
template <class T>
void AddWriteDataEvent(TScriptClassBuilder<T> &Cls, const TScriptClass *SenderClass)
{
    Cls.Event(QStringLiteral("OnWriteData"), [SenderClass](T &Data, TScriptCallback Handler) {
        if (!Handler) {
            // Clearing the function matters, since WriteData tests it before calling. A lambda
            // wrapped around an empty handler would count as set and then call nothing.
            Data.OnWriteData = nullptr;
            return;
        }
        // The handler is copied into the data object and lives as long as the assignment.
        // SenderClass is kept as a plain pointer, so the script class must outlive it.
        Data.OnWriteData
            = [Handler, SenderClass](TObjectData *Sender, int ItemId, const QVariant &NewValue) {
                  // Stays a default value when the request carries no data, as with
                  // RequestAlarmProtocol, which sends an invalid QVariant.
                  TValue value;
                  // Numbers and booleans keep their kind, so the double of WriteJogVarIncrSize
                  // arrives as a float rather than as text. Other valid types are passed as their
                  // string form.
                  switch (NewValue.typeId()) {
                  case QMetaType::Bool:
                      value = TValue(NewValue.toBool());
                      break;
                  case QMetaType::Int:
                  case QMetaType::LongLong:
                      value = TValue(NewValue.toLongLong());
                      break;
                  case QMetaType::Double:
                      value = TValue(NewValue.toDouble());
                      break;
                  default:
                      if (NewValue.isValid())
                          value = TValue(NewValue.toString());
                  }
                  // The downcast holds because WriteData passes its own object as Sender and this
                  // callback was installed on a T. Calling OnWriteData with a different sender
                  // would break it.
                  Handler({ TValue::Object(SenderClass, static_cast<T *>(Sender)),
                      TValue(qint64(ItemId)), value });
              };
    });
}

} // namespace

void RegisterOvSinumerikTypesLibrary(TScriptHost &Host, TPlcModuleHandler &Plc)
{
    TScriptHostUnit &unit = Host.Unit(QStringLiteral("OvSinumerikTypes"));

    auto chg = unit.AddClass<TChgObjectData>(QStringLiteral("TChgObjectData"));
    // The four data classes below name this class as their parent, so it has to be registered
    // before them. It gets no event of its own; each derived class adds one with its own sender
    // type.
    const TScriptClass &chgClass = chg.Class();

    auto alarm = unit.AddClass<TAlarmData, TChgObjectData>(QStringLiteral("TAlarmData"), chgClass);
    // Assigning AlarmList or AlarmProtocol uses the normal setters, so a new text flips the
    // changed flag and notifies observers. The other alarm values are registered with a getter
    // only.
    alarm
        .Method(QStringLiteral("RequestAlarmProtocol"), 0, 0,
            [](TAlarmData &D, const TScriptArgs &) {
                D.RequestAlarmProtocol();
                return TValue();
            })
        .Property(
            QStringLiteral("AlarmList"), [](TAlarmData &D) { return TValue(D.AlarmList()); },
            [](TAlarmData &D, const TValue &V) { D.SetAlarmList(V.AsString()); })
        .Property(
            QStringLiteral("AlarmProtocol"),
            [](TAlarmData &D) { return TValue(D.AlarmProtocol()); },
            [](TAlarmData &D, const TValue &V) { D.SetAlarmProtocol(V.AsString()); })
        .Property(QStringLiteral("AlarmCount"),
            [](TAlarmData &D) { return TValue(qint64(D.AlarmCount())); })
        .Property(
            QStringLiteral("FirstAlarm"), [](TAlarmData &D) { return TValue(D.FirstAlarm()); })
        .Property(
            QStringLiteral("ProgMessage"), [](TAlarmData &D) { return TValue(D.ProgMessage()); });
    AddWriteDataEvent(alarm, &alarm.Class());

    auto general = unit.AddClass<TGeneralStateData, TChgObjectData>(
        QStringLiteral("TGeneralStateData"), chgClass);
    general
        .Method(QStringLiteral("AktToolMeasured"), 4, 4,
            [](TGeneralStateData &D, const TScriptArgs &A) {
                // Without an installed ToolMeasure service the script gets false, the same answer
                // as from a service that declines.
                return TValue(
                    D.AktToolMeasured(int(A.Int(0)), int(A.Int(1)), A.Float(2), A.Float(3)));
            })
        .Method(QStringLiteral("WriteJogVarIncrSize"), 1, 1,
            [](TGeneralStateData &D, const TScriptArgs &A) {
                // Only sends a write request. JogVarIncrSize keeps its old value until
                // SetJogVarIncrSize is called with the new one.
                D.WriteJogVarIncrSize(A.Float(0));
                return TValue();
            })
        .Property(
            QStringLiteral("OperatingModeInt"),
            [](TGeneralStateData &D) { return TValue(qint64(D.OperatingModeInt())); },
            [](TGeneralStateData &D, const TValue &V) {
                // The setter stores the mode without a notification, so observers are not told
                // about a change made by a script.
                D.SetOperatingModeInt(int(V.AsInteger()));
            })
        .Property(QStringLiteral("OperatingMode"),
            [](TGeneralStateData &D) { return TValue(D.OperatingMode()); })
        .Property(QStringLiteral("AktTNumber"),
            [](TGeneralStateData &D) { return TValue(qint64(D.AktTNumber())); })
        .Property(QStringLiteral("AktDNumber"),
            [](TGeneralStateData &D) { return TValue(qint64(D.AktDNumber())); })
        .Property(QStringLiteral("FeedOverride"),
            [](TGeneralStateData &D) { return TValue(qint64(D.FeedOverride())); })
        .Property(QStringLiteral("SingleBlock"),
            [](TGeneralStateData &D) { return TValue(D.SingleBlock()); })
        .Property(QStringLiteral("JogVarIncrSize"),
            [](TGeneralStateData &D) { return TValue(D.JogVarIncrSize()); });
    AddWriteDataEvent(general, &general.Class());

    auto program
        = unit.AddClass<TProgramData, TChgObjectData>(QStringLiteral("TProgramData"), chgClass);
    program
        .IndexedProperty(
            QStringLiteral("Line"), 1,
            [](TProgramData &D, const TScriptArgs &A) { return TValue(D.Line(int(A.Int(0)))); },
            [](TProgramData &D, const TScriptArgs &A, const TValue &V) {
                D.SetLine(int(A.Int(0)), V.AsString());
            })
        .Property(QStringLiteral("ProgName"), [](TProgramData &D) { return TValue(D.ProgName()); });
    AddWriteDataEvent(program, &program.Class());

    auto state = unit.AddClass<TStateData, TChgObjectData>(QStringLiteral("TStateData"), chgClass);
    state.Property(QStringLiteral("Feedrate"), [](TStateData &D) { return TValue(D.Feedrate()); })
        .Property(QStringLiteral("SpeedRate"),
            [](TStateData &D) { return TValue(qint64(D.SpeedRate())); });
    AddWriteDataEvent(state, &state.Class());

    auto plc = unit.AddClass<TPlcModuleHandler>(QStringLiteral("TPlcModuleHandler"));
    // A script has no interface objects of the program to register as clients.
    plc.Method(QStringLiteral("AddClient"), 1, 1,
           [](TPlcModuleHandler &, const TScriptArgs &) { return TValue(-1); })
        .Method(QStringLiteral("RemoveClient"), 1, 1,
            [](TPlcModuleHandler &, const TScriptArgs &) { return TValue(-1); })
        .Property(
            QStringLiteral("ServerReady"),
            [](TPlcModuleHandler &P) { return TValue(P.ServerReady()); },
            [](TPlcModuleHandler &P, const TValue &V) { P.SetServerReady(V.AsBoolean()); })
        .Property(
            QStringLiteral("ToolsInSync"),
            [](TPlcModuleHandler &P) { return TValue(P.ToolsInSync()); },
            [](TPlcModuleHandler &P, const TValue &V) { P.SetToolsInSync(V.AsBoolean()); });
    AddCellProperties(plc, QStringLiteral("DataBlock"), 1, [](const TScriptArgs &A) {
        const int block = int(A.Int(0));
        // Negative numbers are area codes in the PLC calls. Without this test DataBlockByte[-1, 0]
        // would reach memory byte 0 instead of failing.
        if (block < 0)
            throw EScriptRuntimeError(QStringLiteral("Data block %1 does not exist").arg(block));
        return block;
    });
    // These three areas take no leading index, so the lambda ignores the arguments and returns its
    // fixed area code.
    AddCellProperties(
        plc, QStringLiteral("Input"), 0, [](const TScriptArgs &) { return cPlcInput; });
    AddCellProperties(
        plc, QStringLiteral("Memory"), 0, [](const TScriptArgs &) { return cPlcMemory; });
    AddCellProperties(
        plc, QStringLiteral("Output"), 0, [](const TScriptArgs &) { return cPlcOutput; });
    // Counters and timers are addressed by number alone and so bypass the area scheme. Their
    // writes follow the word rule, 0 to 65535.
    plc.IndexedProperty(
           QStringLiteral("S7Counter"), 1,
           [](TPlcModuleHandler &P, const TScriptArgs &A) {
               return TValue(P.GetS7Counter(int(A.Int(0))));
           },
           [](TPlcModuleHandler &P, const TScriptArgs &A, const TValue &V) {
               PlcWritten(
                   P.SetS7Counter(int(A.Int(0)), int(PlcValueInRange(V, 0, 65535, "S7Counter"))));
           })
        .IndexedProperty(
            QStringLiteral("S7Timer"), 1,
            [](TPlcModuleHandler &P, const TScriptArgs &A) {
                return TValue(P.GetS7Timer(int(A.Int(0))));
            },
            [](TPlcModuleHandler &P, const TScriptArgs &A, const TValue &V) {
                PlcWritten(
                    P.SetS7Timer(int(A.Int(0)), int(PlcValueInRange(V, 0, 65535, "S7Timer"))));
            });

    // The program's PLC module (the program keeps one module for good). A script may
    // replace what the unit hands out, but only by another PLC module.
    auto current = std::make_shared<TValue>(plc.WrapUnowned(&Plc));
    const TScriptClass *plcClass = &plc.Class();
    // Getter and setter share one holder, so a script's assignment is what the next read returns.
    // The first value wraps Plc without owning it, so Plc must outlive the host's use of the unit.
    unit.AddProperty(
        QStringLiteral("PlcModuleHandler"), [current] { return *current; },
        [current, plcClass](const TValue &V) {
            // The test comes before the assignment, so a refused value leaves the current module
            // in place.
            if (!ScriptObjectAs(V, plcClass))
                throw EScriptRuntimeError(
                    QStringLiteral("PlcModuleHandler takes a TPlcModuleHandler"));
            *current = V;
        });
    // Scripts compare the item id given to their OnWriteData handler with these two constants.
    unit.AddConstant(QStringLiteral("cIdJogVarIncrSize"), TValue(qint64(cIdJogVarIncrSize)));
    unit.AddConstant(
        QStringLiteral("cIdRequestAlarmProtocol"), TValue(qint64(cIdRequestAlarmProtocol)));
}
