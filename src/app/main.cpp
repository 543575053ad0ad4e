// The companion's entry point.

#include "platform/MainThread.h"
#include "shell/HeadlessCompanion.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    DarIdadod::Platform::MainThread::Attach();
    DarIdadod::Shell::CHeadlessCompanion companion;
    return companion.Run();
}
