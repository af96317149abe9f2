#pragma once
// The tool bar of the main screen: two buttons (33 x 30) for the access level and for
// switching the barcode input on and off.

#include "Common/Gui/RBaseFrame.h"

class QAction;
class QToolButton;

class TFrToolBar : public TEkFrame
{
    Q_OBJECT
public:
    explicit TFrToolBar(QWidget *Parent = nullptr);
    // Either may be null: its button is disabled.
    void SetActions(QAction *AccessLevel, QAction *Barcode);
    QToolButton *AccessButton() const { return FAccess; }
    QToolButton *BarcodeButton() const { return FBarcode; }

private:
    QToolButton *FAccess, *FBarcode;
};
