/*
 * Asks the API server, over HTTP GET, for the relay to log in at, for a pairing code for this
 * udid, and to delete such a code. Each request has 1000 ms. An answer counts only with status 200
 * and a parseable XML body whose root is "root" and which holds the expected children.
 * Out-parameters are written only after every needed child was found.
 */
#include "discovery/RelayWebApi.h"

#include "online/HttpClient.h"
#include "online/XmlAnswer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace DarIdadod::Controller {

namespace {

constexpr int kRequestLimitMs = 1000;
constexpr int kStatusOk = 200;

// The C library's atoi, without its undefined overflow: values beyond an
// int are clamped.
int ToInt(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // strtol returns LONG_MAX on overflow, and the clamp then turns that into INT_MAX; text
    // without digits gives 0.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// An answer's root element is "root".
bool ParseAnswer(const std::string& body, Online::XmlAnswer& answer)
{
    return answer.Parse(body, "root");
}

}  // namespace

CRelayWebApi::CRelayWebApi(std::string apiBaseUrl, std::string udid)
    : apiBaseUrl_(std::move(apiBaseUrl)), udid_(std::move(udid))
{
}

std::string CRelayWebApi::Get(const std::string& pathAndQuery, int& status) const
{
    // Status starts at 0, so unless HttpGet sets it, the call counts as failed.
    status = 0;
    return Online::HttpGet(apiBaseUrl_ + pathAndQuery, status, kRequestLimitMs);
}

bool CRelayWebApi::FindRelay(std::string& address, std::uint16_t& port) const
{
    int status = 0;
    const std::string body = Get("/remote/findRelay.php", status);
    return status == kStatusOk && ReadRelayAnswer(body, address, port);
}

bool CRelayWebApi::GetPincode(std::string& pincode, int& validitySeconds) const
{
    int status = 0;
    const std::string body = Get("/remote/getPincode.php?udid=" + udid_, status);
    return status == kStatusOk && ReadPincodeAnswer(body, pincode, validitySeconds);
}

bool CRelayWebApi::DelPincode(const std::string& pincode) const
{
    int status = 0;
    // The code goes through ToInt, so "0042" is sent as 42 and non-numeric text as 0.
    const std::string body = Get("/remote/delPincode.php?udid=" + udid_ + "&pincode="
                                     + std::to_string(ToInt(pincode)),
                                 status);
    return status == kStatusOk && ReadDelPincodeAnswer(body);
}

bool CRelayWebApi::ReadRelayAnswer(const std::string& body, std::string& address, std::uint16_t& port)
{
    Online::XmlAnswer answer;
    if (!ParseAnswer(body, answer))
        return false;
    // A missing or empty ip or port fails the answer and leaves address and port unchanged.
    const auto ip = answer.NonEmptyChild("ip");
    const auto portText = answer.NonEmptyChild("port");
    if (!ip || !portText)
        return false;
    address = *ip;
    // The port keeps only its low 16 bits: 70000 becomes 4464.
    port = static_cast<std::uint16_t>(ToInt(*portText));
    return true;
}

bool CRelayWebApi::ReadPincodeAnswer(const std::string& body, std::string& pincode, int& validitySeconds)
{
    Online::XmlAnswer answer;
    if (!ParseAnswer(body, answer))
        return false;
    const auto code = answer.NonEmptyChild("pincode");
    const auto alive = answer.NonEmptyChild("alivetime");
    if (!code || !alive)
        return false;
    validitySeconds = ToInt(*alive);
    char text[16];
    // The code is padded to at least four digits, so 42 becomes "0042".
    std::snprintf(text, sizeof text, "%04d", ToInt(*code));
    pincode = text;
    return true;
}

bool CRelayWebApi::ReadDelPincodeAnswer(const std::string& body)
{
    Online::XmlAnswer answer;
    // The deletion succeeded only when retVal is exactly "0".
    return ParseAnswer(body, answer) && answer.Child("retVal") == "0";
}

}  // namespace DarIdadod::Controller
