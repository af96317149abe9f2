// The screens need an application object: the test program has one for all tests, on the
// offscreen platform.

#include <QApplication>
#include <gtest/gtest.h>

#include "OvOffscreenApp.h"

namespace
{

OV_OFFSCREEN_APP(QApplication, "test_operator_screens");

} // namespace
