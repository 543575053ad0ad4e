// main() of suites that bind ports: the whole test process runs in a private
// network namespace, so nothing it does can reach the machine's network.

#include "support/NetworkNamespace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!testing::GTEST_FLAG(list_tests)) {
        const std::string failure = DarIdadod::Test::EnterPrivateNetworkNamespace();
        if (!failure.empty()) {
            std::fprintf(stderr, "%s\n", failure.c_str());
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
