#pragma once
// 32-bit colours as stored files and settings hold them: red in the lowest byte
// ($00BBGGRR), "no colour" (clNone), or a system colour code (0xFF0000nn) that the
// application's palette resolves on screen.

#include <QColor>
#include <QtGlobal>

using TColor = qint32;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clBlack = 0;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clYellow = 0x00FFFF;

// System colours by the numbers the stored files use.
inline constexpr TColor clSystemColor = TColor(0xFF000000u);
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clHotLight = clSystemColor | 26;

// The colour on screen: system colours from the application's palette, clNone an
// invalid QColor, others $00BBGGRR.
QColor ColorToQColor(TColor Color);

// The stored form of a screen colour; an invalid QColor gives clNone.
TColor QColorToColor(const QColor &Color);
