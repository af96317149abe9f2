// The graphic and the value fields need an application object; the tests run on the
// offscreen platform.

#include <QApplication>
#include <gtest/gtest.h>

#include "OvOffscreenApp.h"

namespace
{

OV_OFFSCREEN_APP(QApplication, "test_cad");

} // namespace
