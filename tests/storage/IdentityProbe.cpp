// Prints the identities and the product version as a separate process sees
// them, so that tests can compare two runs.

#include "storage/PcIdentity.h"
#include "storage/ProductInfo.h"

#include <cstdio>

int main()
{
    using namespace DarIdadod::Shell;
    std::printf("udid=%s\nappuniqid=%s\nversion=%s\n", GetPcIdentifier().c_str(), GetAppUniqId().c_str(),
                GetProductVersion().c_str());
    return 0;
}
