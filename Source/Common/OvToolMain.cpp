#include "Common/OvToolMain.h"

#include "Common/EkCommon.h"

#include <cstdio>
#include <exception>
#include <new>

int RunToolMain(const char *Tool, int argc, char *argv[], TToolMain Main)
{
    try {
        return Main(argc, argv);
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s: %s\n", Tool, e.Message().toLocal8Bit().constData());
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "%s: not enough memory\n", Tool);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", Tool, e.what());
    }
    std::fflush(stdout);
    return 1;
}
