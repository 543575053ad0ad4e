/*
 * Installs a player of one kind in three pieces: a program in a folder, a file beside it holding
 * its file version, and two string values under the kind's key in the machine-wide registry hive.
 * InstallPlayer takes these steps in order and records everything it creates in an InstallUndo.
 * Returning early on any failure lets the undo's destructor remove them, and Keep at the very end
 * leaves them in place. The program is a symbolic link to this executable or, for the mpv backend,
 * a shell script that execs it.
 */
#include "PlayerInstaller.h"

#include "MpvProcess.h"

#include "bridges/PlayerKind.h"
#include "platform/Files.h"
#include "platform/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace DarIdadod::StandIn {

namespace {

namespace fs = std::filesystem;
using Platform::Hive;

std::string DefaultFolder(const PlayerKindInfo& kind)
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // XDG_DATA_HOME wins when it is set and not empty, then $HOME/.local/share, then
    // /tmp/.local/share. With HOME=/h and kind "audio" the folder is
    // /h/.local/share/daridadod2-player/audio.
    const std::string base = (dataHome && *dataHome) ? dataHome : std::string(home ? home : "/tmp") + "/.local/share";
    return base + "/daridadod2-player/" + std::string(kind.name);
}

// What an installation made so far, undone unless it is kept.
class InstallUndo {
public:
    ~InstallUndo()
    {
        if (kept_)
            return;
        std::error_code ignored;
        for (const auto& [key, value] : values_)
            Platform::Registry::DeleteValue(Hive::LocalMachine, key, value);
        // Files go newest first, then folders, so the files this run made are gone before their
        // folders' turn comes.
        for (auto file = files_.rbegin(); file != files_.rend(); ++file)
            fs::remove(*file, ignored);
        for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder)
            fs::remove(*folder, ignored);  // only when still empty
    }

    // Creates the folder and its missing parents, remembering each one made.
    bool MakeFolders(const fs::path& folder, std::error_code& failure)
    {
        std::vector<fs::path> missing;
        // Walks up from the folder, collecting each path that does not exist yet. The root is its
        // own parent, so the check there ends the walk.
        for (fs::path at = folder; !at.empty() && !fs::exists(at, failure); at = at.parent_path()) {
            missing.push_back(at);
            if (at == at.parent_path())
                break;
        }
        fs::create_directories(folder, failure);
        if (failure)
            return false;
        // Stored top-down so the destructor, walking backwards, removes the deepest folder first.
        // For /a/b/c with only /a present, folders_ gets /a/b and then /a/b/c.
        folders_.insert(folders_.end(), missing.rbegin(), missing.rend());
        return true;
    }

    void MadeFile(const fs::path& file) { files_.push_back(file); }
    void WroteValue(const std::string& key, const std::string& value) { values_.emplace_back(key, value); }
    void Keep() { kept_ = true; }

private:
    std::vector<fs::path> folders_;
    std::vector<fs::path> files_;
    std::vector<std::pair<std::string, std::string>> values_;
    bool kept_ = false;
};

// A word for sh: in single quotes, each quote written as '\''.
std::string ShellWord(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string StartScript(const fs::path& self, const InstallRequest& request)
{
    // exec replaces the shell with this executable, and each mpv option becomes one --mpv-option=
    // word. "$@" passes the script's own arguments on.
    std::string line = "exec " + ShellWord(self.string()) + " --backend mpv --kind " + std::string(request.kind->name);
    for (const std::string& option : request.mpvOptions)
        line += " " + ShellWord("--mpv-option=" + option);
    return "#!/bin/sh\n# The " + std::string(request.kind->name) + " player of daridadod2-player on mpv.\n" + line
           + " \"$@\"\n";
}

}  // namespace

std::optional<Installation> InstallPlayer(const InstallRequest& request, std::string& error)
{
    const PlayerKindInfo& kind = *request.kind;
    const std::string folder = request.folder.empty() ? DefaultFolder(kind) : request.folder;
    Installation done;
    done.program = folder + "/" + std::string(kind.programName);
    done.fileVersion = request.fileVersion.value_or(std::string(kind.defaultFileVersion));
    done.registryFile = Platform::Registry::HiveFilePath(Hive::LocalMachine);
    done.registryKey = AppController::PlayerRegistryKey(kind.kind);
    if (done.registryKey.ends_with('\\'))
        done.registryKey.pop_back();  // the same key, as a user reads it

    std::error_code failure;
    // The real path of the running executable, which the link points at and the script starts.
    const fs::path self = fs::read_symlink("/proc/self/exe", failure);
    if (failure) {
        error = "cannot tell where this program is: " + failure.message();
        return std::nullopt;
    }
    const bool onMpv = request.backend == "mpv";
    if (onMpv && !Mpv::ProgramOnPath("mpv")) {
        error = "mpv is not installed (the Debian package mpv)";
        return std::nullopt;
    }
    InstallUndo undo;
    if (!undo.MakeFolders(folder, failure)) {
        error = "cannot create " + folder + ": " + failure.message();
        return std::nullopt;
    }
    // Clears any earlier program first, because creating a symbolic link fails when the path
    // already exists.
    fs::remove(done.program, failure);
    if (onMpv) {
        if (Platform::WriteFileAtomically(done.program, StartScript(self, request)))
            fs::permissions(done.program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                              | fs::perms::others_read | fs::perms::others_exec,
                            failure);
        else
            failure = std::make_error_code(std::errc::io_error);
    } else {
        fs::create_symlink(self, done.program, failure);
    }
    if (failure) {
        error = "cannot create " + done.program + ": " + failure.message();
        return std::nullopt;
    }
    // The program is recorded only once it exists. The version file is recorded before it is
    // written, so a partly written one is removed too.
    undo.MadeFile(done.program);
    const std::string versionFile = done.program + ".fileversion";
    fs::remove(versionFile, failure);
    undo.MadeFile(versionFile);
    if (!(std::ofstream(versionFile) << done.fileVersion << '\n')) {
        error = "cannot write " + versionFile;
        return std::nullopt;
    }
    for (const auto& [value, text] : {std::pair<const char*, std::string>{"ProgramPath", done.program},
                                      std::pair<const char*, std::string>{"ProgramFolder", folder}}) {
        // Recorded before the write, so a failed write still has its value deleted.
        undo.WroteValue(done.registryKey, value);
        if (!Platform::Registry::WriteString(Hive::LocalMachine, done.registryKey, value, text)) {
            error = "cannot write the machine-wide registry hive " + done.registryFile;
            return std::nullopt;
        }
    }
    // Reached only when every step succeeded; from here the destructor leaves everything in place.
    undo.Keep();
    return done;
}

}  // namespace DarIdadod::StandIn
