#pragma once
// The shared look of the group bars: one set of colours that every group bar linked to
// it paints with, recoloured as a whole when the visual style changes.

#include "Common/EkColors.h"

#include <QObject>

class TEkGroupController : public QObject
{
    Q_OBJECT
public:
    explicit TEkGroupController(QObject *parent = nullptr);

    struct TColors {
        TColor Color = clBtnFace;
        TColor CaptionGradientStart = clWindow;
        TColor CaptionGradientStop = clBtnFace;
        TColor CaptionHotColor = clHotLight;
        TColor ItemHotColor = clHotLight;
        TColor SelectionColor = clBtnFace;
        TColor SelectionShadowColor = clBtnShadow;
        TColor SelectionFrameColor = cl3DDkShadow;

        bool operator==(const TColors &) const = default;
    };

    const TColors &Colors() const { return FColors; }
    // Changed is sent when the colours differ from the last ones.
    void SetColors(const TColors &Value);

Q_SIGNALS:
    void Changed();

private:
    TColors FColors;
};
