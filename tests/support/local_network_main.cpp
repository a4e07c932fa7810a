#include <cstdlib>

#include <gtest/gtest.h>

// The tests talk to servers they start on 127.0.0.1 and to nothing else. libcurl would send even
// those requests to a proxy named in the environment, so proxies are switched off before any test.
int main(int argc, char** argv) {
    setenv("no_proxy", "*", 1);
    setenv("NO_PROXY", "*", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
