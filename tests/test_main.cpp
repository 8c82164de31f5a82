// The test runner's main: GoogleTest takes its own flags before the program sees any argument.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifdef _WIN32
    // The program reads the C runtime's argument count: leave it what GoogleTest left.
    __argc = argc;
#endif
    return RUN_ALL_TESTS();
}
