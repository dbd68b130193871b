/*
 * Passes the command line to RunHelmsview and returns its exit code.
 */
#include "gui/app/Startup.h"

int main(int argc, char** argv)
{
    return RunHelmsview(argc, argv);
}
