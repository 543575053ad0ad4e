#pragma once

// What a player kind answers from mpv: the actions of its catalogue, its
// window commands and the list it was launched (or handed) with.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tinyxml.h>

namespace DarIdadod::Mpv {

class MpvCatalogue {
public:
    enum class Outcome { Unknown, Handled, Answered };

    virtual ~MpvCatalogue() = default;

    // Carries out one action; Answered when `result` holds the reply. `id`
    // is the action's id and may be set for the reply.
    virtual Outcome Answer(const std::string& command, const TiXmlElement& action, std::string& id,
                           TiXmlElement& result) = 0;

    // The files of a playlist file (names as documents carry them) from
    // the command line or a second launch, and the tab "/opentab" named.
    virtual void OpenLaunchList(const std::vector<std::string>& paths, const std::optional<std::string>& tab) = 0;

    // WM_COMMAND from the companion; false when the id means nothing here.
    virtual bool OnCommand(std::int64_t) { return false; }

    // Answers that were waiting for a file to be loaded (a lookup that the
    // companion asked for before), for the window that sent the last action.
    virtual std::vector<TiXmlElement> AnswersOnFileLoaded() { return {}; }
};

}  // namespace DarIdadod::Mpv
