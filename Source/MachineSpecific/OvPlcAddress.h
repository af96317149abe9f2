#pragma once
// The PLC addresses the operator types on the PLC watch sheet ("MW10", "DB20.DBD8",
// "E0.3", "T5", "db5 . dbw 4", "name = M1.0") and how a watched value is shown.

#include <QString>
#include <array>

enum class TPlcDataType { plcNone, plcBit, plcByte, plcWord, plcDWord, plcFloat };

struct TPlcAddress {
    // Data block number (0 and up) or one of these areas.
    static constexpr int AreaMemory = -1;
    static constexpr int AreaInputs = -2;
    static constexpr int AreaOutputs = -3;
    static constexpr int AreaCounters = -4;
    static constexpr int AreaTimers = -5;
    static constexpr int AreaInvalid = -1000;

    int Kennung = AreaInvalid;
    int Index = -1; // byte, word (byte / 2) or double word (byte / 4) index; number
    int Bit = -1;
    TPlcDataType DataType = TPlcDataType::plcNone;

    bool Valid() const { return Kennung != AreaInvalid && Index >= 0; }
    // The PLC is asked only for bits 0 to 7 of a byte ("A1.9" parses, shows nothing).
    bool Readable() const { return Valid() && (DataType != TPlcDataType::plcBit || Bit <= 7); }
    // Bits the status lights show: bit 1, byte 8, word 16, double word 32, float 0.
    int ValidBits() const;

    // Everything up to the first "=" is a name; blanks are removed and case ignored.
    // An address that does not follow the grammar gives an invalid address.
    static TPlcAddress Parse(const QString &Text);
};

// The two edits and the 16 status lights of a watch line.
struct TPlcValueTexts {
    QString Decimal;
    QString Hex;
    std::array<bool, 16> Lights {};
};
// "%d", "%.8x" and bit n lit when set.
TPlcValueTexts PlcIntegerTexts(qint64 Value);
// "%1.4f" with a decimal point, no hex, no lights.
TPlcValueTexts PlcFloatTexts(double Value);
