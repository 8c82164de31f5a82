// The Task Scheduler's stand-in for the tests: what is saved stays in memory until deleted.
#include "platform/testing/tasks.h"

#include "platform/errors.h"

namespace tasks {
namespace standin {

// One scheduler, shared by every function here, lives in this static.
Scheduler& TheScheduler() {
    static Scheduler scheduler;
    return scheduler;
}

void Reset() { TheScheduler() = Scheduler(); }

}  // namespace standin

long SchedulerRunning() { return standin::TheScheduler().running; }

// Every save is counted, failing ones too. A failing save also removes any task of that name.
// failingSaves counts down: 1 fails the next save only, while -1 never reaches 0, so every save
// fails.
long Save(const char* name, const Task& task) {
    standin::Scheduler& s = standin::TheScheduler();
    ++s.saves;
    if (s.saveError && s.failingSaves != 0) {
        if (s.failingSaves > 0) --s.failingSaves;
        s.saved.erase(name);
        return s.saveError;
    }
    s.saved[name] = task;
    return 0;
}

// A failed delete leaves the task saved. Deleting a name that is absent still succeeds.
long Delete(const char* name) {
    standin::Scheduler& s = standin::TheScheduler();
    ++s.deletes;
    if (s.deleteError) return s.deleteError;
    s.saved.erase(name);
    return 0;
}

// Loads are not counted; an unknown name gives kFileNotFound and leaves task unchanged.
long Load(const char* name, Task* task) {
    auto found = standin::TheScheduler().saved.find(name);
    if (found == standin::TheScheduler().saved.end()) return errors::kFileNotFound;
    *task = found->second;
    return 0;
}

}  // namespace tasks
