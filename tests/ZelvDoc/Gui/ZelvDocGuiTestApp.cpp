// Widgets need an application object; the tests run on the offscreen platform. It ends
// before the program's own statics do.

#include <QApplication>
#include <gtest/gtest.h>

#include "OvOffscreenApp.h"

#include <memory>

namespace
{

OV_OFFSCREEN_APP(QApplication, "test_zelvdoc_gui");

} // namespace
