// The Task Scheduler as the relock needs it: one named task that runs a program as SYSTEM at a local time and at every start.
#pragma once
#include <string>

#include "platform/system.h"

// Two implementations exist: win32/tasks.cpp asks Windows' Task Scheduler (mstask.dll, the one of
// Windows 2000, through ole32); testing/tasks.cpp keeps the tasks in memory for the tests. Every
// call returns 0 for success, else Windows' error code (an HRESULT's own code where COM gave one).
namespace tasks {

// What a task runs, and when.
struct Task {
    std::string program;     // a full path, in the ANSI code page
    std::string parameters;  // what follows the program on its command line
    std::string folder;      // where it starts (a task without one does not start under Wine)
    sys::LocalTime at;       // the one time it runs, as this PC's clock shows it (seconds: 0)
    bool atStart = true;     // it also runs at every start of the system, before anyone logs on
};

// Whether the service that starts tasks runs now. kNotRunning where it is stopped or disabled (a
// task saved then never runs); else the error of the question.
const long kNotRunning = 1062;  // ERROR_SERVICE_NOT_ACTIVE
long SchedulerRunning();
// Saves the task under `name`, in place of any task of that name, to run as SYSTEM (LocalSystem:
// only an administrator may ask that) with no window, on battery power too.
long Save(const char* name, const Task& task);
// Deletes the task of that name; 0 where there is none.
long Delete(const char* name);
// The task of that name as the Task Scheduler gives it back; kFileNotFound where there is none.
long Load(const char* name, Task* task);

}  // namespace tasks
