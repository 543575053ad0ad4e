#pragma once

// A small HTTP/1.1 server on loopback for tests: it answers each path with a
// scripted response (any status, content type and bytes, or no answer at
// all) and records the request targets it received. It speaks plain HTTP or,
// with a self-signed certificate of its own, HTTPS.

#include "platform/Socket.h"
#include "support/SelfSignedCertificate.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace DarIdadod::Test {

struct ScriptedResponse {
    int status = 200;
    std::string contentType = "text/xml";  // empty: no Content-Type header
    std::string body;
    bool neverAnswer = false;  // keep the connection open and say nothing
    std::string location{};    // non-empty: a Location header (for a redirect)
};

enum class HttpTransport { Plain, Tls };

struct RecordedRequest {
    std::string target;  // path and query as sent
    std::chrono::steady_clock::time_point when;
};

class ScriptedHttpServer {
public:
    explicit ScriptedHttpServer(HttpTransport transport = HttpTransport::Plain);
    ~ScriptedHttpServer();

    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::uint16_t Port() const { return port_; }
    std::string BaseUrl() const;

    // Over TLS: the PEM file of the server's certificate, for a client to
    // trust; empty over plain HTTP.
    std::string CertificateFile() const;

    // Paths are matched without their query; unknown paths get 404.
    void Answer(const std::string& path, ScriptedResponse response);

    std::vector<RecordedRequest> Requests() const;
    std::vector<std::string> Targets() const;

private:
    void Serve();
    void AnswerOne(Platform::SOCKET connection);
    // The response for the request head, recorded; nothing for a silent one.
    std::optional<ScriptedResponse> RespondTo(const std::string& head);

    std::unique_ptr<SelfSignedCertificate> certificate_;  // set over TLS
    Platform::UniqueSocket listening_;
    std::uint16_t port_ = 0;
    mutable std::mutex lock_;  // guards responses_, requests_ and silent_
    std::map<std::string, ScriptedResponse> responses_;
    std::vector<RecordedRequest> requests_;
    std::vector<Platform::UniqueSocket> silent_;
    std::thread thread_;
};

// "<root><a>1</a>...</root>" from name/value pairs, in order.
std::string XmlRoot(const std::vector<std::pair<std::string, std::string>>& children);

}  // namespace DarIdadod::Test
