/*
 * Firewall operations that act only when DARIDADOD2_FIREWALL_LOG names a file. Each operation
 * appends a line describing itself, and Find also replays the file's earlier lines to answer. With
 * the variable unset or empty, every operation returns false.
 */
#include "platform/Firewall.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace DarIdadod::Platform::Firewall {

namespace {

std::string RecorderPath()
{
    const char* log = std::getenv("DARIDADOD2_FIREWALL_LOG");
    return log && *log ? std::string(log) : std::string();
}

bool AppendLine(const std::string& path, const std::string& line)
{
    // The file is created with mode 0600 and opened with O_APPEND, so each line lands at the
    // current end of the file.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    // One write per line: lines from several processes never interleave.
    const std::string text = line + "\n";
    const bool written = ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(file) == 0 && written;
}

// The rules the recorder's earlier lines left: name -> protocol.
std::map<std::string, int> RecordedRules(const std::string& path)
{
    std::map<std::string, int> rules;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string operation;
        std::string name;
        int protocol = 0;
        words >> operation >> name;
        // A later line wins: register then unregister of one name leaves nothing, and a second
        // register replaces the protocol. A register line without a number is ignored.
        if (operation == "register" && (words >> protocol))
            rules[name] = protocol;
        else if (operation == "unregister")
            rules.erase(name);
    }
    return rules;
}

}  // namespace

bool IsAvailable()
{
    return !RecorderPath().empty();
}

bool Find(RuleSpec& spec)
{
    const std::string path = RecorderPath();
    if (path.empty())
        return false;
    // Read before the line of this find is added.
    const std::map<std::string, int> rules = RecordedRules(path);
    if (!AppendLine(path, "find " + spec.name + " " + std::to_string(spec.protocol)))
        return false;
    const auto rule = rules.find(spec.name);
    // A rule for any protocol answers every request, but not the other way round. After "register
    // x 256", finding x with 6 succeeds; after "register x 6", finding x with 256 fails.
    if (rule == rules.end() || (rule->second != spec.protocol && rule->second != kProtocolAny))
        return false;
    spec.enabled = true;
    return true;
}

bool Register(const RuleSpec& spec)
{
    const std::string path = RecorderPath();
    return !path.empty() && AppendLine(path, "register " + spec.name + " " + std::to_string(spec.protocol));
}

bool Unregister(const RuleSpec& spec)
{
    const std::string path = RecorderPath();
    return !path.empty() && AppendLine(path, "unregister " + spec.name);
}

}  // namespace DarIdadod::Platform::Firewall
