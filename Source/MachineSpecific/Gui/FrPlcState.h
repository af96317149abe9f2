#pragma once
// One watch line of the PLC sheet: the operator types an address ("MW10", "DB20.DBD8",
// "db5 . dbw 4"), the line shows its value in decimal (or as a float) and hex and its
// bits as 16 lights. The value fields only show values: nothing typed there would reach
// the PLC, so they stay read-only.

#include "MachineSpecific/OvPlcAddress.h"

#include <QVariant>
#include <QWidget>

#include <array>
#include <optional>

class IPLCData;
class QComboBox;
class QLabel;
class QLineEdit;

class TFrPlcState : public QWidget
{
    Q_OBJECT
public:
    explicit TFrPlcState(QWidget *Parent = nullptr);

    QString VarDesc() const;
    // Shows the text in the address box and parses it; the shown value is cleared.
    void SetVarDesc(const QString &Value);
    const TPlcAddress &Address() const { return FAddress; }

    // Not owned; none reads nothing.
    void SetPlc(IPLCData *Value) { FPlc = Value; }
    // Reads the address once. A call the PLC refuses paints the address box red and keeps
    // the last value; a good read paints it white.
    void UpdateValue();
    bool ReadFailed() const { return FReadFailed; }

    bool DezIsFloat() const { return FAddress.DataType == TPlcDataType::plcFloat; }
    void AsInteger(qint64 Value);
    void AsFloat(double Value);
    // A value given as text (by a script): empty or null clears the line; otherwise the
    // trimmed text is read as a float (decimal point) on a float line, else as an
    // integer. Text that is no number is logged as a conversion error and shows 0.
    void AsVariant(const QVariant &Value);
    // Lit when bit I (0..15) of the shown value is set.
    bool LedLit(int I) const { return FLit[size_t(I)]; }
    QLabel *GetLed(int I) const { return FLeds[size_t(I)]; }
    QComboBox *AddressBox() const { return FAddressBox; }
    QLineEdit *LbDez() const { return FDez; }
    QLineEdit *LbHex() const { return FHex; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // Yellow while open for typing, the button face while read-only.
    void PaintValueEdit(QLineEdit *Edit);
    void ShowTexts(const TPlcValueTexts &Texts);
    void ClearValue();
    void PaintLeds();
    void PaintAddressBox();
    QComboBox *FAddressBox = nullptr;
    QLineEdit *FDez = nullptr;
    QLineEdit *FHex = nullptr;
    std::array<QLabel *, 16> FLeds {};
    std::array<bool, 16> FLit {};
    TPlcAddress FAddress;
    IPLCData *FPlc = nullptr;
    std::optional<qint64> FLastInteger;
    std::optional<double> FLastFloat;
    bool FReadFailed = false;
    QString FParsedText; // the address text last parsed
};
