#include "BenchSupport.h"

#include <algorithm>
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

}  // namespace DarIdadod::Bench
