/*
 * Decides whether this start runs as the companion or hands over to the running one. When the
 * instance socket cannot be made, it reports that on the console first, then in a message box.
 */
#include "shell/SingleInstance.h"

#include "platform/InstancePipe.h"
#include "platform/InstanceRecord.h"
#include "shell/ConsoleOutput.h"
#include "views/prompts/MessageBox.h"

namespace DarIdadod::Shell {

InstanceStart ClaimOrHandOver(Platform::InstancePipe& pipe)
{
    switch (pipe.ClaimSocket()) {
    case Platform::InstancePipe::Claim::Ours:
        return InstanceStart::First;
    case Platform::InstancePipe::Claim::Running:
        // The show request goes to the path and owner the pipe found; its result is not checked,
        // so HandedOver is returned either way.
        Platform::SendInstanceCode(pipe.Path(), Platform::kInstanceShow, pipe.Owner());
        return InstanceStart::HandedOver;
    case Platform::InstancePipe::Claim::Failed:
        break;
    }
    return InstanceStart::Failed;
}

std::string PipeFailureLine(const Platform::InstancePipe& pipe)
{
    return std::string("DarIdadod2 could not start: ") + kPipeFailedText + " (" + pipe.Problem() + ")";
}

void ReportPipeFailure(const Platform::InstancePipe& pipe)
{
    PrintConsoleLine(PipeFailureLine(pipe));
    // Without windows no message sink is set yet: the line above is all.
    View::ShowMessageBox(nullptr, QString::fromUtf8(kPipeFailedText), QStringLiteral("DarIdadod2"), 0);
}

}  // namespace DarIdadod::Shell
