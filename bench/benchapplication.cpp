/*
 * Builds the single QApplication of a benchmark run on the first call. It runs offscreen unless a
 * platform is already set, and maps large frame blocks first.
 */
#include "benchapplication.h"

#include "framememory.h"

#include <QApplication>

QApplication* Application()
{
    // These are static because QApplication keeps references to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "lxbench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Frames are allocated as in the program.
    FrameMemory::MapLargeBlocks();
    static QApplication* app = new QApplication(argc, argv);
    return app;
}
