#pragma once
// The pictures of the drawing frames' zoom commands, drawn rather than shipped: a
// magnifier for zoom mode, with an arrow back for the previous view and with a frame for
// the whole drawing. With pictures the zoom toolbar stays narrow enough for small views
// (the captions remain the commands' texts and tool tips).

#include <QIcon>

enum class TZoomIcon { Zooming, ZoomOut, ZoomAll };

QIcon ZoomIcon(TZoomIcon Kind);
