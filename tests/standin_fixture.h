// The base of the tests that run the program against the stand-ins: each test starts with an empty registry, desktop, system and event log.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "control/lock_dlg.h"
#include "platform/testing/dialog.h"
#ifndef _WIN32
#include "platform/testing/event_log.h"
#include "platform/testing/files.h"
#include "platform/testing/system.h"
#include "platform/testing/tasks.h"
#endif
#include "tests/registry_fixture.h"

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::Reset();
        ui_standin::Reset();
#ifndef _WIN32
        // On Windows the operation tests run against the real system calls and event log.
        sys::standin::Reset();
        evlog::standin::Reset();
        // A PC as the relock finds it: Program Files, this program on the share, the Task
        // Scheduler running with no task.
        files::standin::Reset();
        files::standin::MakeFolder("C:\\Program Files");
        files::standin::Put("\\\\server\\kovalith\\Kovalith.exe", "MZ kovalith");
        tasks::standin::Reset();
#endif
    }
    void TearDown() override {
        int open = fixture::OpenKeys();
        if (open != -1) {
            EXPECT_EQ(open, 0) << "an operation left a key open";
        }
    }

    // Runs the main dialog with `operate` as the operator: it acts on the main dialog only, not
    // on the dialogs that one opens. Returns how the dialog ended. The test fails when the
    // dialog ended before the operator was reached, so assertions inside `operate` always count.
    static intptr_t RunMain(CLockDlg& dlg, const std::function<void(CLockDlg&)>& operate) {
        bool ran = false;
        ui_standin::TheDesktop().onModal = [&](CDialog& d) {
            if (&d != &dlg) return;
            ran = true;
            operate(dlg);
        };
        intptr_t result = dlg.DoModal();
        EXPECT_TRUE(ran) << "the main dialog ended before the operator could act";
        return result;
    }

    // Runs the dialog with an operator who does nothing; returns whether it was reached: a
    // dialog that ends in its initialisation (a gate, the command line) never reaches it.
    static bool ReachesOperator(CDialog& dlg, intptr_t* result = nullptr) {
        bool reached = false;
        ui_standin::TheDesktop().onModal = [&](CDialog&) { reached = true; };
        intptr_t r = dlg.DoModal();
        if (result) *result = r;
        return reached;
    }
};
