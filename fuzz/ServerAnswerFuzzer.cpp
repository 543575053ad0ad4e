// The maker's servers' XML answers: XmlAnswer (with its nesting limit) and
// the relay web API's readers of the relay address, the pairing key and the
// withdrawal, and the version service's answer as XmlAnswer reads it.
//
// Input: an answer's body.

#include "discovery/RelayWebApi.h"
#include "online/XmlAnswer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace DarIdadod;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "server answer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);

    std::string address;
    std::uint16_t port = 0;
    if (Controller::CRelayWebApi::ReadRelayAnswer(body, address, port) && address.empty())
        Fail("a relay answer without an address was taken");

    std::string pincode;
    int validity = 0;
    if (Controller::CRelayWebApi::ReadPincodeAnswer(body, pincode, validity)
        && (pincode.size() < 4 || pincode.size() > 11))
        Fail("a pairing key of an impossible length");

    Controller::CRelayWebApi::ReadDelPincodeAnswer(body);

    // The version service's answer.
    Online::XmlAnswer version;
    if (version.Parse(body, "root")) {
        for (const char* name : {"max_ver", "min_ver", "app_link"}) {
            const auto text = version.Child(name);
            const auto nonEmpty = version.NonEmptyChild(name);
            if (nonEmpty && (!text || *text != *nonEmpty || nonEmpty->empty()))
                Fail("the answer's children disagree");
        }
    }
    return 0;
}
