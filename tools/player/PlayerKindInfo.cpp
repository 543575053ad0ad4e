/*
 * Finds the four player kinds in one fixed table, by command-line name or by the file name a
 * program was started under. It also joins their names for help texts.
 */
#include "PlayerKindInfo.h"

#include "bridges/PlayerKind.h"

namespace DarIdadod::StandIn {

namespace {

using namespace AppController;

constexpr PlayerKindInfo kKinds[] = {
    {"video64", KIVPLAYERPLUS, "kivplayerplus", true, "2, 3, 5, 5258"},
    {"video32", KIVPLAYERPLUS_X86, "kivplayerplus32", true, "2, 3, 5, 5258"},
    {"video1", KIVPLAYER, "kivplayer", true, "2, 3, 3, 0"},
    {"audio", KIVAUDIO, "kivaudio", false, "2, 2, 0, 0"},
};

}  // namespace

const PlayerKindInfo* KindNamed(std::string_view name)
{
    // The only alias: "video" means "video64".
    if (name == "video")
        name = "video64";
    for (const PlayerKindInfo& info : kKinds) {
        if (info.name == name)
            return &info;
    }
    return nullptr;
}

const PlayerKindInfo* KindOfProgram(std::string_view programPath)
{
    const std::size_t slash = programPath.find_last_of('/');
    // Only the part after the last slash is compared, so the folder never matters.
    const std::string_view file = slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    for (const PlayerKindInfo& info : kKinds) {
        if (info.programName == file)
            return &info;
    }
    return nullptr;
}

std::string KindNames()
{
    std::string names;
    // Names are joined with ", " in table order.
    for (const PlayerKindInfo& info : kKinds)
        names += (names.empty() ? "" : ", ") + std::string(info.name);
    return names;
}

}  // namespace DarIdadod::StandIn
