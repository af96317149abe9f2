// The simulation's frames and the main program's start-up need an application object;
// the tests run on the offscreen platform.

#include "OvOffscreenApp.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace
{

OV_OFFSCREEN_APP(QApplication, "test_simulation_gui");

} // namespace
