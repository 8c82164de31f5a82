// The test runner's main: GoogleTest takes its own flags before the program sees any argument.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifdef _WIN32
    // The expected texts are code page 932: under another code page every comparison would
    // fail for a reason that is not the program's. Say so once instead.
    if (GetACP() != 932) {
        std::fprintf(stderr, "the Windows suite needs code page 932 (LANG and LC_ALL ja_JP.UTF-8 for every Wine process); this runs under %u\n",
                     GetACP());
        return 1;
    }
    // The program reads the C runtime's argument count: leave it what GoogleTest left.
    __argc = argc;
#endif
    return RUN_ALL_TESTS();
}
