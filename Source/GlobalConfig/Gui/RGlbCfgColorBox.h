#pragma once
// A colour drop-down of the configuration pages: the standard colours, the system
// colours the styles use, and one custom entry that holds any other colour. A right
// click asks for a colour dialog instead of a context menu.

#include "Common/EkVisualStyle.h"

#include <QComboBox>

class TGlbCfgColorBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TGlbCfgColorBox(QWidget *parent = nullptr);

    // The selected colour (red in the lowest byte, or a system-colour code).
    TColor Color() const;
    // Selects the entry of that colour; any other colour becomes the custom entry.
    void SetColor(TColor Value);
    // The colour of the custom entry (entry 0).
    TColor CustomColor() const;
    // Makes the colour the custom entry's and selects that entry.
    void SelectCustomColor(TColor Value);

    static constexpr int CustomEntry = 0;

Q_SIGNALS:
    // A right click: the owner opens the colour dialog.
    void ColorDialogRequested();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void SetCustomColor(TColor Value);
};

// The colour a Qt colour dialog shows for a colour (system colours resolved).
QColor ColorBoxQColor(TColor Value);
