#pragma once

// The "start at log-in" setting: the autostart entry that starts the
// companion hidden in the tray ("<executable>" /tray).

namespace DarIdadod::Shell {

bool IsAutoStartEnabled();

// On: writes the entry for the running executable; off: removes it. True
// when the entry is as asked afterwards (off without an entry is success).
bool SetAutoStart(bool on);

}  // namespace DarIdadod::Shell
