// The examples of docs/messages.md, run as a user would type them: each
// "phone" block's command lines go to the real daridadod2-phone against the
// real headless companion, with the stand-in players installed and input
// going to the recorder, and every expected reply, input line, console line
// and diagnostics line must come. So the reference stays true.

#include "CompanionFixture.h"

#include "support/PlayerProcesses.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace DarIdadod::Test {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kReplyLimit{30000};
constexpr char kIgnoredPrefix[] = "[session] ignored a message: ";
constexpr char kShownCode[] = "<code shown on the companion>";

struct Expectation {
    enum class Kind { Recv, Input, Console, Ignored, Type } kind;
    std::string text;
};

struct Example {
    int line = 0;  // of the command in the document
    std::string command;
    std::vector<Expectation> expectations;
};

// Words as a POSIX shell splits them: '…' literally, "…" with \" and \\,
// and \x outside quotes.
std::optional<std::vector<std::string>> ShellWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(std::exchange(word, {}));
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const auto end = line.find('\'', i + 1);
            if (end == std::string::npos)
                return std::nullopt;
            word += line.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                word += line[i];
            }
            if (i >= line.size())
                return std::nullopt;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// "…" in the pattern stands for any text, the rest must match exactly.
bool Matches(const std::string& pattern, const std::string& text)
{
    static const std::string kAny = "\u2026";
    const auto star = pattern.find(kAny);
    if (star == std::string::npos)
        return pattern == text;
    const std::string head = pattern.substr(0, star);
    const std::string rest = pattern.substr(star + kAny.size());
    if (!text.starts_with(head))
        return false;
    for (std::size_t at = head.size(); at <= text.size(); ++at) {
        if (Matches(rest, text.substr(at)))
            return true;
    }
    return false;
}

// Every "phone" block of the document: "$ " lines are commands; "recv ",
// "input ", "console ", "ignored " and "type " lines are what the command
// before them must bring; "# " lines are for people.
std::vector<Example> ReadExamples(const std::string& path, std::string& failure)
{
    std::ifstream file(path);
    if (!file) {
        failure = "cannot read " + path;
        return {};
    }
    std::vector<Example> examples;
    bool inBlock = false;
    int number = 0;
    const std::pair<const char*, Expectation::Kind> kinds[] = {
        {"recv ", Expectation::Kind::Recv},       {"input ", Expectation::Kind::Input},
        {"console ", Expectation::Kind::Console}, {"ignored ", Expectation::Kind::Ignored},
        {"type ", Expectation::Kind::Type},
    };
    for (std::string line; std::getline(file, line);) {
        ++number;
        if (!inBlock) {
            inBlock = line == "```phone";
            continue;
        }
        if (line == "```") {
            inBlock = false;
            continue;
        }
        if (line.empty() || line.starts_with("# "))
            continue;
        if (line.starts_with("$ ")) {
            examples.push_back({number, line.substr(2), {}});
            continue;
        }
        bool known = false;
        for (const auto& [prefix, kind] : kinds) {
            if (line.starts_with(prefix) && !examples.empty()) {
                const std::size_t skip = kind == Expectation::Kind::Recv ? 0 : std::string(prefix).size();
                examples.back().expectations.push_back({kind, line.substr(skip)});
                known = true;
                break;
            }
        }
        if (!known) {
            failure = path + ":" + std::to_string(number) + ": a phone block line the test cannot read: " + line;
            return {};
        }
    }
    if (inBlock)
        failure = path + ": a phone block is not closed";
    return examples;
}

class MessagesDocTest : public CompanionFixture {
protected:
    void SetUp() override
    {
        // The companion inherits these: input and power go to recorders,
        // never to the desktop or the machine.
        ::setenv("DARIDADOD2_INPUT_LOG", home.File("input.log").c_str(), 1);
        ::setenv("DARIDADOD2_POWER_LOG", home.File("power.log").c_str(), 1);
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket", 1);
        ::setenv("DARIDADOD2_DEBUG", "session", 1);
    }

    void TearDown() override
    {
        CompanionFixture::TearDown();
        EndWindowOwners();
        for (const char* name : {"DARIDADOD2_INPUT_LOG", "DARIDADOD2_POWER_LOG", "DARIDADOD2_DEBUG"})
            ::unsetenv(name);
    }

    std::vector<std::string> InputLines() const
    {
        std::vector<std::string> lines;
        std::istringstream text(ReadTextFile(home.File("input.log")));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // Whether the recorder has the line after those seen so far; it is then seen.
    bool SeeInputLine(const std::string& wanted)
    {
        const auto lines = InputLines();
        const auto from = lines.begin() + static_cast<std::ptrdiff_t>(std::min(inputSeen, lines.size()));
        const auto found = std::find(from, lines.end(), wanted);
        if (found == lines.end())
            return false;
        inputSeen = static_cast<std::size_t>(found - lines.begin()) + 1;
        return true;
    }

    // Runs one example; every failure names its line in the document.
    void Run(const Example& example)
    {
        SCOPED_TRACE("docs/messages.md:" + std::to_string(example.line) + ": " + example.command);
        auto words = ShellWords(example.command);
        ASSERT_TRUE(words && words->size() >= 2 && (*words)[0] == "daridadod2-phone") << "not a phone command line";
        std::vector<std::string> argv = *words;
        argv[0] = BinaryPath("daridadod2-phone");
        std::vector<std::string> added{"--port", std::to_string(tcpPort)};
        const bool awaitsReplies = std::any_of(example.expectations.begin(), example.expectations.end(),
                                               [](const Expectation& e) { return e.kind == Expectation::Kind::Recv; });
        // With replies to wait for, the phone stays until they came, however slow.
        if (awaitsReplies && std::find(argv.begin(), argv.end(), "--wait") == argv.end())
            added.insert(added.end(), {"--wait", "120000"});
        argv.insert(argv.begin() + 2, added.begin(), added.end());

        const std::size_t consoleStart = companion.Transcript().size();
        ChildProcess phone;
        ASSERT_TRUE(phone.Start(argv, home.Environment()));
        std::vector<std::string> ignored;
        for (const Expectation& expected : example.expectations) {
            switch (expected.kind) {
            case Expectation::Kind::Recv:
                EXPECT_TRUE(phone.WaitForLine([&](const std::string& line) { return Matches(expected.text, line); },
                                              kReplyLimit))
                    << "no reply like: " << expected.text << "\nthe phone printed:\n" << Joined(phone.Transcript());
                break;
            case Expectation::Kind::Type: {
                ASSERT_EQ(expected.text, kShownCode);
                // The code line may have been read already, as a "console" line.
                std::string code;
                const auto& console = companion.Transcript();
                for (std::size_t i = consoleStart; i < console.size(); ++i) {
                    if (console[i].starts_with("Authorisation code: "))
                        code = console[i].substr(std::string("Authorisation code: ").size(), 4);
                }
                if (code.empty())
                    code = ReadShownCode();
                ASSERT_FALSE(code.empty()) << "the companion showed no code";
                ASSERT_TRUE(phone.WriteLine(code));
                break;
            }
            case Expectation::Kind::Input:
                EXPECT_TRUE(WaitUntil([&] { return SeeInputLine(expected.text); }, kReplyLimit))
                    << "the input recorder got no line: " << expected.text << "\nit has:\n" << Joined(InputLines());
                break;
            case Expectation::Kind::Console:
                EXPECT_TRUE(companion.WaitForLine([&](const std::string& line) { return Matches(expected.text, line); },
                                                  kReplyLimit))
                    << "the companion printed no line like: " << expected.text;
                break;
            case Expectation::Kind::Ignored:
                ignored.push_back(kIgnoredPrefix + expected.text);
                break;
            }
        }
        if (awaitsReplies) {
            ASSERT_TRUE(phone.Signal(SIGTERM));
        }
        ASSERT_TRUE(phone.WaitExit(kReplyLimit)) << "the phone did not end";
        // Messages are handled in order before the session's end is noticed:
        // every diagnostics line of this example is printed by then.
        ASSERT_TRUE(companion.WaitForLineStartingWith("Phone disconnected", kReplyLimit)) << "the session did not end";
        std::vector<std::string> logged;
        const auto& console = companion.Transcript();
        for (std::size_t i = consoleStart; i < console.size(); ++i) {
            if (console[i].starts_with(kIgnoredPrefix))
                logged.push_back(console[i]);
        }
        EXPECT_EQ(logged, ignored) << "the companion ignored other messages than the example says";
    }

    static std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    std::size_t inputSeen = 0;
};

TEST_F(MessagesDocTest, EveryExampleGetsTheReplyTheReferenceShows)
{
    std::string failure;
    const std::vector<Example> examples = ReadExamples(DARIDADOD2_MESSAGES_DOC, failure);
    ASSERT_EQ(failure, "");
    ASSERT_FALSE(examples.empty());

    // The reference's setting: both players installed (the stand-in), a
    // video file to search for.
    ASSERT_TRUE(InstallStandInPlayer(home.Environment(), "video64", "2, 3, 5, 5258"));
    ASSERT_TRUE(InstallStandInPlayer(home.Environment(), "audio", "2, 2, 0, 0"));
    WriteTextFile(home.File("Videos/holiday.mp4"), "not really a video");
    StartCompanion(true);
    for (const Example& example : examples) {
        Run(example);
        if (HasFatalFailure())
            return;
    }
}

}  // namespace
}  // namespace DarIdadod::Test
