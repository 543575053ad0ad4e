#pragma once

// The maker's API server as the relay client uses it: which relay server to
// log in at, and the short pairing keys (pin codes) a user reads to a phone
// outside the local network. Every request is a GET with a one-second limit;
// every failure is reported as false and nothing is retried here.

#include <cstdint>
#include <string>

namespace DarIdadod::Controller {

class CRelayWebApi {
public:
    // `apiBaseUrl` such as "https://api.example.invalid", without a trailing "/".
    CRelayWebApi(std::string apiBaseUrl, std::string udid);

    // The relay server's dotted IPv4 address and TCP port.
    bool FindRelay(std::string& address, std::uint16_t& port) const;

    // A pairing key for this PC: at least four digits ("%04d"), valid for
    // `validitySeconds`.
    bool GetPincode(std::string& pincode, int& validitySeconds) const;

    // Withdraws a pairing key; true when the server confirmed it.
    bool DelPincode(const std::string& pincode) const;

    const std::string& ApiBaseUrl() const { return apiBaseUrl_; }

    // The readers of the answers' bodies (a request that succeeded), apart
    // from the requests; the outputs are set only when they return true.
    static bool ReadRelayAnswer(const std::string& body, std::string& address, std::uint16_t& port);
    static bool ReadPincodeAnswer(const std::string& body, std::string& pincode, int& validitySeconds);
    static bool ReadDelPincodeAnswer(const std::string& body);

private:
    std::string Get(const std::string& pathAndQuery, int& status) const;

    std::string apiBaseUrl_;
    std::string udid_;
};

}  // namespace DarIdadod::Controller
