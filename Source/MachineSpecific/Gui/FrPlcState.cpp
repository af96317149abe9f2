#include "MachineSpecific/Gui/FrPlcState.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/OvAccess.h"
#include "MachineSpecific/OvSinumerikTypes.h"
#include "Platform/Opc/OvDBusErrors.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace
{
constexpr int cPlcHistorySize = 20;
} // namespace

TFrPlcState::TFrPlcState(QWidget *Parent)
    : QWidget(Parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    FAddressBox = new QComboBox(this);
    FAddressBox->setObjectName(QStringLiteral("CbAddress"));
    FAddressBox->setEditable(true);
    FAddressBox->setInsertPolicy(QComboBox::InsertAtTop);
    FAddressBox->setMaxCount(cPlcHistorySize);
    FAddressBox->setFixedWidth(180);
    FAddressBox->setAutoFillBackground(true);
    layout->addWidget(FAddressBox);
    FDez = new QLineEdit(this);
    FDez->setObjectName(QStringLiteral("LbDez"));
    FDez->setMaxLength(11);
    FDez->setReadOnly(true);
    FDez->setFixedWidth(67);
    layout->addWidget(FDez);
    FHex = new QLineEdit(this);
    FHex->setObjectName(QStringLiteral("LbHex"));
    FHex->setMaxLength(8);
    FHex->setReadOnly(true);
    FHex->setFixedWidth(90);
    layout->addWidget(FHex);
    for (QLineEdit *edit : { FDez, FHex }) {
        edit->installEventFilter(this);
        PaintValueEdit(edit);
    }
    for (int i = 0; i < 16; ++i) {
        auto *led = new QLabel(this);
        led->setObjectName(QStringLiteral("Led%1").arg(i + 1));
        led->setFixedSize(12, 12);
        led->setAutoFillBackground(true);
        FLeds[size_t(i)] = led;
        layout->addWidget(led);
    }
    layout->addStretch();
    // Leaving the box or Enter in it confirms the address.
    connect(FAddressBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (FAddressBox->currentText() != FParsedText)
            SetVarDesc(FAddressBox->currentText());
    });
    // Enter confirms the address and moves on to the next line.
    connect(FAddressBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    PaintLeds();
    PaintAddressBox();
}

QString TFrPlcState::VarDesc() const
{
    return FAddressBox->currentText();
}

void TFrPlcState::SetVarDesc(const QString &Value)
{
    FParsedText = Value;
    if (FAddressBox->currentText() != Value)
        FAddressBox->setEditText(Value);
    FAddress = TPlcAddress::Parse(Value);
    FReadFailed = false;
    FHex->setEnabled(FAddress.DataType != TPlcDataType::plcFloat);
    ClearValue();
    PaintAddressBox();
}

void TFrPlcState::ClearValue()
{
    FLastInteger.reset();
    FLastFloat.reset();
    FDez->clear();
    FHex->clear();
    FLit.fill(false);
    PaintLeds();
}

void TFrPlcState::UpdateValue()
{
    if (!FPlc || !FAddress.Readable())
        return;
    const int index = FAddress.Index;
    try {
        if (FAddress.Kennung == TPlcAddress::AreaTimers) {
            AsInteger(FPlc->GetS7Timer(index));
        } else if (FAddress.Kennung == TPlcAddress::AreaCounters) {
            AsInteger(FPlc->GetS7Counter(index));
        } else {
            // Data block numbers and the memory, input and output areas are the PLC
            // access's area codes.
            const int area = FAddress.Kennung;
            switch (FAddress.DataType) {
            case TPlcDataType::plcBit:
                AsInteger(FPlc->GetBit(area, index, FAddress.Bit) ? 1 : 0);
                break;
            case TPlcDataType::plcByte:
                AsInteger(FPlc->GetByte(area, index));
                break;
            case TPlcDataType::plcWord:
                AsInteger(FPlc->GetWord(area, index));
                break;
            case TPlcDataType::plcDWord:
                AsInteger(FPlc->GetDoubleWord(area, index));
                break;
            case TPlcDataType::plcFloat:
                AsFloat(FPlc->GetFloat(area, index));
                break;
            case TPlcDataType::plcNone:
                return;
            }
        }
        FReadFailed = false;
    } catch (const EAutomationError &) {
        FReadFailed = true;
    }
    PaintAddressBox();
}

void TFrPlcState::AsInteger(qint64 Value)
{
    if (FLastInteger == Value)
        return;
    FLastInteger = Value;
    FLastFloat.reset();
    ShowTexts(PlcIntegerTexts(Value));
}

void TFrPlcState::AsFloat(double Value)
{
    if (FLastFloat == Value)
        return;
    FLastFloat = Value;
    FLastInteger.reset();
    ShowTexts(PlcFloatTexts(Value));
}

void TFrPlcState::AsVariant(const QVariant &Value)
{
    const QString text = Value.isNull() ? QString() : Value.toString().trimmed();
    if (text.isEmpty()) {
        ClearValue();
        return;
    }
    bool ok = false;
    if (DezIsFloat()) {
        const double value = QLocale::c().toDouble(text, &ok);
        if (!ok)
            WriteExceptLog(QStringLiteral("ConvertError - Float:\"%1\"").arg(text));
        AsFloat(ok ? value : 0.0);
    } else {
        const qint64 value = text.toLongLong(&ok);
        if (!ok)
            WriteExceptLog(QStringLiteral("ConvertError - Dezimal:\"%1\"").arg(text));
        AsInteger(ok ? value : 0);
    }
}

void TFrPlcState::ShowTexts(const TPlcValueTexts &Texts)
{
    // An edit opened for typing keeps what is typed.
    if (FDez->isReadOnly())
        FDez->setText(Texts.Decimal);
    if (FHex->isReadOnly())
        FHex->setText(Texts.Hex);
    FLit = Texts.Lights;
    PaintLeds();
}

void TFrPlcState::PaintLeds()
{
    const int valid = FAddress.Valid() ? FAddress.ValidBits() : 16;
    for (int i = 0; i < 16; ++i) {
        QPalette palette = FLeds[size_t(i)]->palette();
        QColor colour = Qt::gray;
        if (i < valid)
            colour = FLit[size_t(i)] ? QColor(Qt::green) : QColor(Qt::darkGreen);
        palette.setColor(QPalette::Window, colour);
        FLeds[size_t(i)]->setPalette(palette);
    }
}

void TFrPlcState::PaintAddressBox()
{
    QPalette palette = FAddressBox->palette();
    palette.setColor(QPalette::Base, FReadFailed ? QColor(Qt::red) : QColor(Qt::white));
    FAddressBox->setPalette(palette);
    FAddressBox->lineEdit()->setPalette(palette);
}

bool TFrPlcState::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::MouseButtonDblClick && (Watched == FDez || Watched == FHex)) {
        // With a PLC present: a double-click opens a value edit for typing (yellow, all
        // selected) at access levels 0 to 2, and closes an open one again. What is typed
        // is not written to the PLC.
        auto *edit = static_cast<QLineEdit *>(Watched);
        if (FPlc && !edit->isReadOnly()) {
            edit->setReadOnly(true);
        } else if (FPlc && Access().AccessLevel() <= 2) {
            edit->setReadOnly(false);
            edit->selectAll();
        }
        PaintValueEdit(edit);
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TFrPlcState::PaintValueEdit(QLineEdit *Edit)
{
    QPalette palette = Edit->palette();
    palette.setColor(QPalette::Base, Edit->isReadOnly() ? QWidget::palette().color(QPalette::Button) : QColor(Qt::yellow));
    Edit->setPalette(palette);
}
