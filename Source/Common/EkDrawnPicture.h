#pragma once

// Pictures the program draws itself (tool buttons, soft keys, alarm line) where no bitmap
// is shipped: a transparent square, antialiased, drawn in design units so that one drawing
// serves every size.

#include <QIcon>
#include <QImage>

#include <functional>
#include <initializer_list>

class QPainter;

using TDrawPicture = std::function<void(QPainter &)>;
using TDrawIconMode = std::function<void(QPainter &, QIcon::Mode)>;

// Size x Size pixels; Draw paints on a square Grid design units wide.
QImage DrawnPicture(int Size, double Grid, const TDrawPicture &Draw);
// The picture at each of Sizes, in the normal and the disabled mode (Draw is told which).
QIcon DrawnIcon(double Grid, const TDrawIconMode &Draw, std::initializer_list<int> Sizes = { 16, 24, 32 });
