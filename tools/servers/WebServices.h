#pragma once

// The maker's HTTP services: the API server (relay lookup, pairing keys, and
// for phones the guest lookup), the version service and the log server. They
// share one HTTP (or HTTPS) listener; each can also be run on its own by
// pointing only its base URL at this server.

#include "PincodeBook.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace DarIdadod::Servers {

struct RelayEndpoint {
    std::string address;  // dotted IPv4, as PCs and phones are told
    std::uint16_t port = 0;
};

struct WebServiceOptions {
    std::vector<RelayEndpoint> relays;
    std::string secret;  // shared with the relay servers
    std::chrono::seconds pincodeValidity{180};
    std::string maxVersion = "2.2.0.0";
    std::string minVersion = "2.0.0.0";
    std::string appLink;
    std::string logFile;  // usage reports; empty: standard output
};

class WebServices {
public:
    explicit WebServices(WebServiceOptions options);

    void Register(httplib::Server& server);

    // The relay for a client: rendezvous hashing of the key, so that adding
    // a relay moves only the share of clients that the new one takes.
    const RelayEndpoint& ChooseRelay(const std::string& key) const;

private:
    void FindRelay(const httplib::Request& request, httplib::Response& response);
    void GetPincode(const httplib::Request& request, httplib::Response& response);
    void DelPincode(const httplib::Request& request, httplib::Response& response);
    void GuestRelay(const httplib::Request& request, httplib::Response& response);
    void Version(const httplib::Request& request, httplib::Response& response);
    void UsageReport(const httplib::Request& request, httplib::Response& response);
    // The launcher's version file: the same versions and link as the
    // version service, as the small INI text of docs/launcher.md.
    void UpdateFile(const httplib::Request& request, httplib::Response& response);

    // The relay that holds the PC now, asked of each relay in turn.
    const RelayEndpoint* LocateHost(const std::string& udid) const;
    bool WithinGuessLimit(const std::string& address);

    WebServiceOptions options_;
    PincodeBook pincodes_;

    std::mutex guessLock_;  // guards guesses_
    std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> guesses_;

    std::mutex logLock_;  // keeps report lines whole
};

// "<root><name>value</name>...</root>" with the values escaped.
std::string RootDocument(const std::vector<std::pair<std::string, std::string>>& children);

}  // namespace DarIdadod::Servers
