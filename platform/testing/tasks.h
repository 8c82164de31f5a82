// The Task Scheduler as the tests present it: the saved tasks in memory, and the answers the tests set.
#pragma once
#include <map>
#include <string>

#include "platform/tasks.h"

namespace tasks {
namespace standin {

struct Scheduler {
    std::map<std::string, Task> saved;  // by name, as given
    long running = 0;      // SchedulerRunning's answer
    // Save's answer where not 0: nothing saved, and the task of that name gone, as Windows' save
    // takes it away before it writes the new one; for the next failingSaves saves (-1: every one).
    long saveError = 0;
    int failingSaves = -1;
    long deleteError = 0;  // Delete's answer where not 0: nothing deleted
    int saves = 0, deletes = 0;
};

Scheduler& TheScheduler();
void Reset();

}  // namespace standin
}  // namespace tasks
