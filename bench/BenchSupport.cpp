#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace DarIdadod::Bench {

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

std::string MakeHome()
{
    char pattern[] = "/tmp/daridadod2-bench-XXXXXX";
    const std::string home = ::mkdtemp(pattern);
    for (const char* folder : {"/.config", "/etc-xdg", "/run"})
        std::system(("mkdir -p -m 700 '" + home + folder + "'").c_str());
    return home;
}

Controller::RemoteMessage ReadMessage(Test::TestPhone& phone)
{
    Controller::RemoteMessage message;
    if (auto frame = phone.ReadFrame(10000))
        message.Parse(frame->payload);
    return message;
}

bool PairPhone(Test::ChildProcess& companion, Test::TestPhone& phone, std::uint16_t tcpPort)
{
    if (!phone.Connect(tcpPort))
        return false;
    phone.SendText("{\"cmd\":\"login\",\"name\":\"bench\",\"platform\":\"android\",\"protocolver\":\"1.0\",\"udid\":\"bench\"}\n");
    ReadMessage(phone);
    const auto codeLine = companion.WaitForLineStartingWith("Authorisation code: ", std::chrono::seconds(10));
    if (!codeLine)
        return false;
    phone.SendText("{\"authcode\":\"" + codeLine->substr(20, 4) + "\",\"cmd\":\"auth\"}\n");
    return ReadMessage(phone).GetField("resultcode") == "0";
}

}  // namespace DarIdadod::Bench
