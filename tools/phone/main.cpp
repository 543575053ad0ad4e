// daridadod2-phone: a phone on the command line. It finds PCs on the LAN,
// logs in (asking for the authorisation code the PC shows), reconnects with
// a restore code and exchanges messages, printing one line per event so that
// people and scripts can follow the session.

#include "phone/DiscoveryClient.h"
#include "phone/PhoneExit.h"
#include "phone/PhoneMessages.h"
#include "phone/PhoneOutput.h"
#include "phone/PhoneSession.h"
#include "platform/LineInput.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

using namespace DarIdadod::Phone;

// The negated flags are kept apart from SessionSettings, which holds positive switches; RunSession
// turns them around before the session starts.
struct SessionCommand {
    std::string host = "127.0.0.1";
    std::uint16_t port = kDefaultSessionPort;
    SessionSettings settings;
    LoginRequest login;
    ConversationOptions conversation;
    bool noAutoPong = false;
    bool noAutoClose = false;
};

// The same options are registered on login, recon and send, each bound to its own SessionCommand.
// --restorecode is added per command because recon requires it and send only allows it.
void AddSessionOptions(CLI::App& command, SessionCommand& session)
{
    command.add_option("--host", session.host, "Address or name of the PC");
    command.add_option("--port", session.port, "TCP session port of the PC")->check(CLI::Range(1, 65535));
    command.add_option("--udid", session.login.identity.udid, "This phone's device id");
    command.add_option("--name", session.login.identity.name, "This phone's display name");
    command.add_option("--platform", session.login.identity.platform, "This phone's platform (android, ios)");
    command.add_option("--protocolver", session.login.identity.protocolver, "The protocol version this phone speaks");
    // Repeating --code fills the vector in command-line order, and the session tries the codes in
    // that order before it reads standard input.
    command.add_option("--code", session.login.codes,
                       "Authorisation code to send when the PC asks; repeat to try several in order. "
                       "Further codes are read from standard input, one per line");
    command.add_option("--timeout", session.settings.timeoutMs, "Milliseconds to wait for the connection and for each reply")
        ->check(CLI::PositiveNumber);
    command.add_option("--wait", session.conversation.waitMs,
                       "Milliseconds to keep printing what arrives once admitted (interactive: after the input ended)")
        ->check(CLI::NonNegativeNumber);
    command.add_flag("-i,--interactive", session.conversation.interactive,
                     "Once admitted, send each line of standard input as a JSON message");
    command.add_flag("--no-auto-pong", session.noAutoPong, "Do not answer the PC's \"ping\" with \"pong\"");
    command.add_flag("--no-auto-close", session.noAutoClose, "Do not close the connection when the PC sends \"disconnect\"");
    command.add_option("--relay-api", session.settings.relayApi,
                       "Reach the PC through the relay: the API server's base URL (with --pairing-key)");
    // needs("--relay-api") makes the parser reject a pairing key given without an API URL.
    command.add_option("--pairing-key", session.settings.pairingKey,
                       "The pairing key the PC shows; with --relay-api, connects through the relay instead of --host")
        ->needs("--relay-api");
    command.add_flag("--raw", session.settings.raw,
                     "Send typed and given messages as they stand, without checking that they are JSON");
    command.add_option("--bin-dir", session.settings.binFolder, "Folder that keeps the files the PC sends in \"bin\" chunks")
        ->check(CLI::ExistingDirectory);
}

PhoneExit RunSession(SessionCommand& session, CPhoneOutput& output)
{
    // The constructor takes the settings by value, so both switches must be set before the session
    // is built.
    session.settings.autoPong = !session.noAutoPong;
    session.settings.autoClose = !session.noAutoClose;
    DarIdadod::Platform::LineInput input;
    return CPhoneSession(output, input, session.settings).Run(session.host, session.port, session.login, session.conversation);
}

// The messages of the command line as the phone sends them; false after
// reporting the first that is not JSON.
bool CompactMessages(const std::vector<std::string>& texts, bool raw, std::vector<std::string>& messages,
                     CPhoneOutput& output)
{
    for (const std::string& text : texts) {
        // OutgoingMessage gives nothing for a text that is not JSON unless raw is set. Texts
        // already accepted stay in messages, but main exits on false anyway.
        const std::optional<std::string> json = OutgoingMessage(text, raw);
        if (!json) {
            output.Error("not JSON: " + text);
            return false;
        }
        messages.push_back(*json);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app("A phone simulator for the DarIdadod2 companion: discovery, login, reconnection and messages.",
                 "daridadod2-phone");
    // Each default is captured when its option is added, so the help shows values such as the
    // 10000 ms timeout.
    app.option_defaults()->always_capture_default();
    // Exactly one subcommand must be given; otherwise parse throws and main returns the usage
    // status.
    app.require_subcommand(1);
    // Literal concatenation joins the name and version at compile time, so DARIDADOD2_VERSION must
    // expand to a string literal.
    app.set_version_flag("--version", "daridadod2-phone " DARIDADOD2_VERSION);
    app.failure_message(CLI::FailureMessage::help);

    DiscoverOptions discover;
    CLI::App* discoverCommand = app.add_subcommand("discover", "Ask the PCs on the LAN to answer and print each one");
    discoverCommand->add_option("--address", discover.address, "Where to send \"find\": a broadcast or a PC's address");
    discoverCommand->add_option("--port", discover.port, "The PCs' discovery (UDP) port")->check(CLI::Range(1, 65535));
    discoverCommand->add_option("--udid", discover.find.wantedUdid, "Search for the one PC with this udid");
    discoverCommand->add_option("--reply-port", discover.find.replyPort,
                                "Receive the answers at this UDP port and ask for them there (0: any port)");
    discoverCommand->add_option("--wait", discover.waitMs, "Milliseconds to wait for answers")->check(CLI::NonNegativeNumber);
    discoverCommand->add_option("--count", discover.count, "Stop after this many answers (0: wait the whole time)")
        ->check(CLI::NonNegativeNumber);

    ListenOptions listen;
    CLI::App* listenCommand = app.add_subcommand("listen", "Print every datagram that reaches a UDP port (\"awake\", \"close\")");
    listenCommand->add_option("--port", listen.port, "The UDP port to listen at")->check(CLI::Range(1, 65535));
    listenCommand->add_option("--wait", listen.waitMs, "Milliseconds to listen (0: until interrupted)")
        ->check(CLI::NonNegativeNumber);
    listenCommand->add_option("--count", listen.count, "Stop after this many datagrams (0: no limit)")
        ->check(CLI::NonNegativeNumber);

    SessionCommand login;
    CLI::App* loginCommand = app.add_subcommand("login", "Log in to a PC, sending the authorisation code when it asks");
    AddSessionOptions(*loginCommand, login);

    SessionCommand recon;
    CLI::App* reconCommand = app.add_subcommand("recon", "Reconnect to a PC with the restore code of the last login");
    AddSessionOptions(*reconCommand, recon);
    reconCommand->add_option("--restorecode", recon.login.restoreCode, "The restore code of the last login")->required();

    SessionCommand send;
    // This is set before AddSessionOptions so the help shows 2000 as send's default, and an
    // explicit --wait still overrides it.
    send.conversation.waitMs = 2000;
    std::vector<std::string> sendTexts;
    CLI::App* sendCommand = app.add_subcommand("send", "Log in (or reconnect), send JSON messages and print the replies");
    AddSessionOptions(*sendCommand, send);
    sendCommand->add_option("--restorecode", send.login.restoreCode, "Reconnect with this restore code instead of logging in");
    // This positional option is required, so send always has at least one message.
    sendCommand->add_option("message", sendTexts, "JSON messages to send once admitted")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // app.exit prints the help, version or error. It returns 0 for --help and --version, and
        // every other status becomes the usage status.
        const int status = app.exit(error);
        return status == 0 ? 0 : ExitStatus(PhoneExit::Usage);
    }

    CPhoneOutput output(std::cout, std::cerr);
    // Only one subcommand can be parsed. If none of the first four matched, the command is send,
    // because require_subcommand(1) allows no other case.
    if (discoverCommand->parsed())
        return ExitStatus(CDiscoveryClient(output).Discover(discover));
    if (listenCommand->parsed())
        return ExitStatus(CDiscoveryClient(output).Listen(listen));
    if (loginCommand->parsed())
        return ExitStatus(RunSession(login, output));
    if (reconCommand->parsed())
        return ExitStatus(RunSession(recon, output));
    // The messages are checked before any connection, so a text that is not JSON ends with the
    // usage status and nothing is sent.
    if (!CompactMessages(sendTexts, send.settings.raw, send.conversation.messages, output))
        return ExitStatus(PhoneExit::Usage);
    return ExitStatus(RunSession(send, output));
}
