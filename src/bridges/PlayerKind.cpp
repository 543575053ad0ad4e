/*
 * Maps each player kind to its name, installation key and main-window class through one constant
 * table searched linearly. Kinds that are not in the table get empty results from every lookup.
 */
#include "bridges/PlayerKind.h"

namespace DarIdadod::AppController {

namespace {

struct KindEntry {
    int kind;
    std::string_view name;
    std::string_view windowClass;
};

constexpr KindEntry kKinds[] = {
    {KIVPLAYER, "KIVPLAYER", "KivPlayer1.x"},
    {KIVAUDIO, "KIVAUDIO", "KivAudio1.x"},
    {KIVPLAYERPLUS, "KIVPLAYERPLUS", "KivPlayerPlus64_2.x"},
    {KIVPLAYERPLUS_X86, "KIVPLAYERPLUS(x86)", "KivPlayerPlus32_2.x"},
};

const KindEntry* Find(int kind)
{
    for (const KindEntry& entry : kKinds) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

}  // namespace

std::string_view PlayerKindName(int kind)
{
    const KindEntry* entry = Find(kind);
    return entry ? entry->name : std::string_view();
}

std::string PlayerRegistryKey(int kind)
{
    const std::string_view name = PlayerKindName(kind);
    // An empty name yields an empty key, which makes ReadPlayerInstallInfo return false.
    return name.empty() ? std::string() : "SOFTWARE\\QUARVEX\\" + std::string(name) + "\\";
}

std::string_view PlayerWindowClass(int kind)
{
    const KindEntry* entry = Find(kind);
    return entry ? entry->windowClass : std::string_view();
}

bool IsVideoKind(int kind)
{
    // Kind 2 is the only table kind outside this set; unknown kinds are not video either.
    return kind == KIVPLAYER || kind == KIVPLAYERPLUS || kind == KIVPLAYERPLUS_X86;
}

}  // namespace DarIdadod::AppController
