// The base of the tests that run the program against the stand-ins: each test starts with an empty registry, desktop and system.
#pragma once
#include <gtest/gtest.h>

#include "platform/testing/dialog.h"
#ifndef _WIN32
#include "platform/testing/system.h"
#endif
#include "tests/registry_fixture.h"

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::Reset();
        ui_native::Reset();
#ifndef _WIN32
        // On Windows the operation tests run against the real system calls.
        sys::native::Reset();
#endif
    }
};
