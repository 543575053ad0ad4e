// daridadod2-servers: the maker's servers for self-hosting and for tests.
// One process runs the HTTP services (API, version, log) on HTTP and/or
// HTTPS, and the relay server; larger deployments run relay-only processes
// on more machines behind one API process that shares their secret.

#include "RelayServer.h"
#include "WebServices.h"

#include "platform/ExitStatus.h"

#include <CLI/CLI.hpp>
#include <httplib.h>
#include <openssl/rand.h>

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace DarIdadod::Servers;
using DarIdadod::Platform::ExitCode;
using DarIdadod::Platform::ExitStatus;

// OnSignal writes to the write end and main's final wait reads the read end; a pipe lets a signal
// handler wake a blocked thread with a single write().
int stopPipe[2] = {-1, -1};

void OnSignal(int)
{
    // The byte's value is never examined. The result of write is ignored because the handler could
    // do nothing with it.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(stopPipe[1], &byte, 1);
}

// Holding many idle PCs needs many descriptors.
void RaiseDescriptorLimit()
{
    // Lifts the soft limit on open descriptors to the hard limit. If either call fails, the
    // process keeps its current limit and starts anyway.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::string RandomSecret()
{
    // 32 random bytes written as 64 lowercase hex characters. It is used only when API and relay
    // run in this one process, so no other process has to know it.
    unsigned char bytes[32];
    RAND_bytes(bytes, sizeof bytes);
    std::string hex;
    char pair[3];
    for (const unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return hex;
}

// Only the first line is read. A missing or unreadable file, or an empty first line, leaves secret
// empty and gives false.
bool ReadSecret(const std::string& path, std::string& secret)
{
    std::ifstream file(path);
    std::getline(file, secret);
    return !secret.empty();
}

bool ParseEndpoint(const std::string& text, RelayEndpoint& endpoint)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    const int port = std::atoi(text.c_str() + colon + 1);
    if (port <= 0 || port > 65535)
        return false;
    endpoint = {text.substr(0, colon), static_cast<std::uint16_t>(port)};
    return true;
}

void Announce(const std::string& line)
{
    // std::endl flushes at once, so a script or test reading the output learns a port as soon as
    // it is bound, even when the system chose it.
    std::cout << line << std::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"The maker's servers of DarIdadod2: API, version service, log server and relay.", "daridadod2-servers"};
    app.set_version_flag("--version", "daridadod2-servers " DARIDADOD2_VERSION);
    app.failure_message(CLI::FailureMessage::help);
    std::string bind = "127.0.0.1";
    // -1 leaves that listener off; with neither --http-port nor --https-port the process serves no
    // HTTP at all.
    int httpPort = -1;
    int httpsPort = -1;
    std::string certificate, key;
    int relayPort = 0;
    bool noRelay = false;
    bool relayOnly = false;
    std::string relayAddress = "127.0.0.1";
    std::vector<std::string> relays;
    std::string secretFile;
    WebServiceOptions web;
    int pincodeValidity = 180;

    app.add_option("--bind", bind, "Address every listener binds to")->capture_default_str();
    app.add_option("--http-port", httpPort, "Serve the HTTP services on this port (0: any free port)");
    app.add_option("--https-port", httpsPort, "Serve the HTTP services over TLS on this port (0: any free port)");
    app.add_option("--cert", certificate, "TLS certificate (PEM) for --https-port");
    app.add_option("--key", key, "TLS private key (PEM) for --https-port");
    app.add_option("--relay-port", relayPort, "Port of this process's relay server (0: any free port)")
        ->capture_default_str();
    app.add_flag("--no-relay", noRelay, "Run no relay server here (use --relay to name the relay machines)");
    app.add_flag("--relay-only", relayOnly, "Run only the relay server");
    app.add_option("--relay-address", relayAddress, "Address PCs and phones are told for this process's relay")
        ->capture_default_str();
    app.add_option("--relay", relays, "A relay server ADDRESS:PORT the API hands out (repeatable)");
    app.add_option("--secret-file", secretFile, "File whose first line is the secret shared by API and relays");
    app.add_option("--pincode-validity", pincodeValidity, "Seconds a pairing key stays valid")->capture_default_str();
    app.add_option("--max-ver", web.maxVersion, "Version service: newest version")->capture_default_str();
    app.add_option("--min-ver", web.minVersion, "Version service: oldest supported version")->capture_default_str();
    app.add_option("--app-link", web.appLink, "Version service: where the update is");
    app.add_option("--log-file", web.logFile, "Append usage reports here instead of standard output");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // app.exit prints the help or the error and returns 0 for --help and --version, which then
        // exit as success.
        return app.exit(error) == 0 ? ExitCode(ExitStatus::Ok) : ExitCode(ExitStatus::Usage);
    }

    if (httpsPort >= 0 && (certificate.empty() || key.empty())) {
        std::cerr << "--https-port needs --cert and --key\n";
        return ExitCode(ExitStatus::Usage);
    }
    std::string secret;
    // A named file that yields no secret is an error; a random secret is never used in its place.
    if (!secretFile.empty() && !ReadSecret(secretFile, secret)) {
        std::cerr << "cannot read a secret from " << secretFile << "\n";
        return ExitCode(ExitStatus::Usage);
    }
    if (secret.empty()) {
        // Each of these options means the API and some relay run in different processes, and a
        // random secret made here would match no other process.
        if (noRelay || relayOnly || !relays.empty()) {
            std::cerr << "API and relay servers in different processes need --secret-file\n";
            return ExitCode(ExitStatus::Usage);
        }
        secret = RandomSecret();
    }
    RaiseDescriptorLimit();
    // The pipe exists before the handlers are installed, so a signal never writes to descriptor
    // -1.
    if (::pipe2(stopPipe, O_CLOEXEC) != 0)
        return ExitCode(ExitStatus::Failed);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // A peer that closes while data is being written then yields an error from the write instead
    // of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<RelayServer> relay;
    if (!noRelay) {
        // Only bind, port and secret are given; the first-line and idle limits keep their
        // defaults.
        relay = std::make_unique<RelayServer>(RelayServerOptions{bind, static_cast<std::uint16_t>(relayPort), secret});
        if (!relay->Listen()) {
            std::perror("relay server");
            return ExitCode(ExitStatus::Failed);
        }
        Announce("Relay on " + bind + ":" + std::to_string(relay->Port()));
    }

    for (const std::string& text : relays) {
        RelayEndpoint endpoint;
        if (!ParseEndpoint(text, endpoint)) {
            std::cerr << "not ADDRESS:PORT: " << text << "\n";
            return ExitCode(ExitStatus::Usage);
        }
        web.relays.push_back(endpoint);
    }
    // Without --relay, the API hands out this process's own relay at --relay-address with the port
    // it actually bound. With --no-relay and no --relay the list stays empty, and findRelay
    // answers 503.
    if (web.relays.empty() && relay)
        web.relays.push_back({relayAddress, relay->Port()});
    web.secret = secret;
    web.pincodeValidity = std::chrono::seconds(pincodeValidity);

    std::vector<std::unique_ptr<httplib::Server>> servers;
    std::vector<std::thread> serving;
    std::unique_ptr<WebServices> services;
    if (!relayOnly) {
        // One services object is registered on both listeners, so pairing keys and guess counts
        // are shared between HTTP and HTTPS.
        services = std::make_unique<WebServices>(web);
        const auto serve = [&](std::unique_ptr<httplib::Server> server, int port, const char* scheme) {
            // An SSLServer whose certificate or key cannot be loaded reports itself as invalid
            // here.
            if (!server->is_valid()) {
                std::cerr << scheme << ": cannot use the certificate or key\n";
                return false;
            }
            services->Register(*server);
            // The library's default shares the port (SO_REUSEPORT) with any
            // process of the same user that listens there already; a second
            // server must fail instead of taking half of the requests.
            server->set_socket_options([](socket_t socket) {
                const int on = 1;
                ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            });
            // Cleared so that a failure which sets no errno prints no stale message.
            errno = 0;
            // bind_to_any_port returns the chosen port or a negative value; bind_to_port only
            // returns true or false, so the requested port stands in as its result.
            const int bound = port == 0 ? server->bind_to_any_port(bind) : (server->bind_to_port(bind, port) ? port : -1);
            if (bound < 0) {
                const int error = errno;
                std::cerr << scheme << ": cannot listen on " << bind << ":" << port
                          << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
                return false;
            }
            Announce(std::string(scheme) + " on " + bind + ":" + std::to_string(bound));
            // The pointer is taken before ownership moves into servers, which keeps the object
            // alive until the threads are joined at the end.
            httplib::Server* raw = server.get();
            servers.push_back(std::move(server));
            // listen_after_bind blocks while serving requests until stop is called, so each
            // listener gets its own thread.
            serving.emplace_back([raw] { raw->listen_after_bind(); });
            return true;
        };
        bool ok = true;
        if (httpPort >= 0)
            ok = serve(std::make_unique<httplib::Server>(), httpPort, "HTTP");
        // HTTPS is tried only if HTTP came up. On failure, the listeners already running are
        // stopped and joined, because destroying a joinable std::thread ends the program.
        if (ok && httpsPort >= 0)
            ok = serve(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str()), httpsPort, "HTTPS");
        if (!ok) {
            for (auto& server : servers)
                server->stop();
            for (auto& thread : serving)
                thread.join();
            return ExitCode(ExitStatus::Failed);
        }
    }

    std::thread relayThread;
    if (relay)
        relayThread = std::thread([&relay] { relay->Run(); });
    char byte = 0;
    // A signal can interrupt read with EINTR before its byte arrives, so the loop reads again. Any
    // byte, end of file or other error ends the wait.
    while (::read(stopPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    // The relay is stopped before the HTTP listeners, and each stop is followed by a join, so no
    // thread still uses these objects when main returns.
    if (relay) {
        relay->Stop();
        relayThread.join();
    }
    for (auto& server : servers)
        server->stop();
    for (auto& thread : serving)
        thread.join();
    return ExitCode(ExitStatus::Ok);
}
