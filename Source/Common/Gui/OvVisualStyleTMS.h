#pragma once
// The visual-style handler of the code memo: its gutter is painted in two colours. A
// code memo is any control publishing the colour properties "GutterColor" and
// "GutterColorTo".

#include "Common/EkVisualStyle.h"

class TVisualStyleTMS : public TVisualStyleHandler
{
public:
    void AdjustVisualStyle(QObject *Target, bool Invers, bool &Handled, bool Dark) override;
};
