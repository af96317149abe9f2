#include "MachineSpecific/Gui/FrToolBar.h"

#include "MachineSpecific/Gui/FrData.h"

#include <QHBoxLayout>
#include <QToolButton>

TFrToolBar::TFrToolBar(QWidget *Parent)
    : TEkFrame(Parent)
{
    setObjectName(QStringLiteral("FrToolBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto button = [this, layout](const char *Name) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setFixedSize(33, 30);
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        layout->addWidget(b);
        return b;
    };
    FAccess = button("BtnAccessLevel");
    FBarcode = button("BtnBarcode");
    SetActions(nullptr, nullptr);
}

void TFrToolBar::SetActions(QAction *AccessLevel, QAction *Barcode)
{
    TFrData::SetButtonAction(FAccess, AccessLevel);
    TFrData::SetButtonAction(FBarcode, Barcode);
}
