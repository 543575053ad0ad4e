/*
 * Serves scripted HTTP or HTTPS responses on a loopback port from one thread. Tests register a
 * response per path with Answer. Serve accepts connections one at a time; AnswerOne reads the
 * request head, RespondTo records the target and picks a response, and the reply closes the
 * connection. lock_ guards responses_, requests_ and silent_, which the test thread and the server
 * thread share.
 */
#include "support/ScriptedHttpServer.h"

#include "support/LoopbackListener.h"

#include "session/Frame.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace DarIdadod::Test {

using namespace Platform;

namespace {

constexpr int kRequestLimitMs = 5000;

// The request head up to its blank line; empty when none arrived in time.
std::string ReadRequestHead(SOCKET connection)
{
    std::string head;
    // Reads one byte at a time so that nothing past the blank line is taken. A head that reaches
    // 64 KiB without one ends the loop and goes to RespondTo as it is.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        char byte = 0;
        long length = 1;
        bool disconnected = false;
        // Anything but one byte received within kRequestLimitMs returns an empty head, which
        // RespondTo rejects.
        Controller::ReceiveWithTimeout(connection, &byte, length, disconnected, kRequestLimitMs);
        if (length != 1)
            return {};
        head += byte;
    }
    return head;
}

// The same over TLS.
std::string ReadTlsRequestHead(SSL* session)
{
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        char byte = 0;
        if (SSL_read(session, &byte, 1) != 1)
            return {};
        head += byte;
    }
    return head;
}

void SendTls(SSL* session, const std::string& bytes)
{
    // SSL_write may take only part of the buffer, so the loop resumes at the first unsent byte; an
    // error stops it silently.
    for (std::size_t sent = 0; sent < bytes.size();) {
        const int written = SSL_write(session, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
        if (written <= 0)
            return;
        sent += static_cast<std::size_t>(written);
    }
}

// A client that never completes the handshake or its request cannot hold
// the server's one thread.
void LimitWaits(SOCKET connection)
{
    // kRequestLimitMs / 1000 gives 5 whole seconds. Only the TLS path calls this, because its
    // handshake and reads block on the socket.
    timeval limit{kRequestLimitMs / 1000, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

const char* ReasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}

std::string ResponseBytes(const ScriptedResponse& response)
{
    std::string bytes = "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonOf(response.status) + "\r\n";
    if (!response.contentType.empty())
        bytes += "Content-Type: " + response.contentType + "\r\n";
    if (!response.location.empty())
        bytes += "Location: " + response.location + "\r\n";
    // Content-Length is sent even for an empty body, and Connection: close tells the client that
    // no second request follows.
    bytes += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    return bytes + response.body;
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(HttpTransport transport)
    : certificate_(transport == HttpTransport::Tls ? std::make_unique<SelfSignedCertificate>() : nullptr)
{
    // In the body: port_ is initialised after listening_.
    listening_ = ListenOnLoopback(port_);
    thread_ = std::thread([this] { Serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    // Shutting down the listener makes the blocked accept4 fail, so Serve returns and join can
    // finish.
    ShutdownSocket(listening_.Get());
    thread_.join();
}

std::string ScriptedHttpServer::BaseUrl() const
{
    return (certificate_ ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port_);
}

std::string ScriptedHttpServer::CertificateFile() const
{
    return certificate_ ? certificate_->File() : std::string();
}

void ScriptedHttpServer::Answer(const std::string& path, ScriptedResponse response)
{
    std::lock_guard lock(lock_);
    responses_[path] = std::move(response);
}

std::vector<RecordedRequest> ScriptedHttpServer::Requests() const
{
    std::lock_guard lock(lock_);
    return requests_;
}

std::vector<std::string> ScriptedHttpServer::Targets() const
{
    std::vector<std::string> targets;
    for (const auto& request : Requests())
        targets.push_back(request.target);
    return targets;
}

void ScriptedHttpServer::Serve()
{
    for (;;) {
        // Each connection is answered fully before the next accept, so a slow client holds up the
        // later ones.
        const SOCKET connection = ::accept4(listening_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (!IsValidSocket(connection))
            return;
        AnswerOne(connection);
    }
}

void ScriptedHttpServer::AnswerOne(SOCKET connection)
{
    UniqueSocket owned(connection);
    SelfSignedCertificate::Session tls;
    if (certificate_) {
        LimitWaits(connection);
        tls = certificate_->Accept(connection);
        if (!tls)
            return;
    }
    const auto response = RespondTo(tls ? ReadTlsRequestHead(tls.get()) : ReadRequestHead(connection));
    if (!response)
        return;
    // A connection meant to go unanswered is kept open in silent_ instead of being closed, so the
    // client waits out its own limit. It stays open until the server is destroyed.
    if (response->neverAnswer) {
        std::lock_guard lock(lock_);
        silent_.push_back(std::move(owned));
        return;
    }
    const std::string bytes = ResponseBytes(*response);
    if (tls) {
        SendTls(tls.get(), bytes);
        // SSL_shutdown sends the TLS close notice; the socket itself closes when owned goes out of
        // scope.
        SSL_shutdown(tls.get());
        return;
    }
    bool disconnected = false;
    int error = 0;
    Controller::SendAll(connection, bytes.data(), static_cast<long>(bytes.size()), disconnected, error);
    ::shutdown(connection, SHUT_WR);
}

std::optional<ScriptedResponse> ScriptedHttpServer::RespondTo(const std::string& head)
{
    // Takes the target between the first two spaces of the request line and matches the path
    // before '?'. For example, "GET /a?b=1 HTTP/1.1" records /a?b=1 and looks up /a.
    const auto firstSpace = head.find(' ');
    const auto secondSpace = head.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return std::nullopt;
    const std::string target = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::string path = target.substr(0, target.find('?'));

    std::lock_guard lock(lock_);
    requests_.push_back({target, std::chrono::steady_clock::now()});
    if (const auto found = responses_.find(path); found != responses_.end())
        return found->second;
    return ScriptedResponse{404, "text/plain", "not found", false};
}

// Wraps the name and value pairs as child elements of root after an XML declaration, inserting
// each name and value as given.
std::string XmlRoot(const std::vector<std::pair<std::string, std::string>>& children)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>";
    for (const auto& [name, value] : children)
        xml += "<" + name + ">" + value + "</" + name + ">";
    return xml + "</root>";
}

}  // namespace DarIdadod::Test
