// The relock's task through Windows 2000's Task Scheduler (mstask.dll, ITaskScheduler), reached over COM.
#include "platform/tasks.h"

#include <windows.h>
#include <initguid.h>
#include <mstask.h>

#include "platform/errors.h"
#include "platform/win32/scoped.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32.h"

namespace tasks {
namespace {

// An interface pointer held once and released once.
template <typename T>
class Held {
public:
    ~Held() {
        if (m_p) m_p->Release();
    }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    void** receive() { return reinterpret_cast<void**>(&m_p); }
    T** receiveTyped() { return &m_p; }

private:
    T* m_p = nullptr;
};

// Text COM handed out, freed with its allocator.
class TaskMemText {
public:
    ~TaskMemText() { CoTaskMemFree(m_text); }
    LPWSTR* receive() { return &m_text; }
    std::string Ansi() const {
        CString narrow;
        if (m_text) AnsiFromWide(m_text, lstrlenW(m_text), &narrow);
        return std::string(narrow.GetString(), narrow.GetLength());
    }

private:
    LPWSTR m_text = nullptr;
};

// COM for this thread, for as long as the object lives.
class Com {
public:
    Com() : m_hr(CoInitialize(nullptr)) {}
    ~Com() {
        if (SUCCEEDED(m_hr)) CoUninitialize();
    }
    bool ok() const { return SUCCEEDED(m_hr); }
    HRESULT result() const { return m_hr; }

private:
    HRESULT m_hr;
};

// An HRESULT as a Windows error: the error itself where the HRESULT carries one.
long ErrorOf(HRESULT hr) {
    if (SUCCEEDED(hr)) return 0;
    if (HRESULT_FACILITY(hr) == FACILITY_WIN32) return static_cast<long>(HRESULT_CODE(hr));
    return static_cast<long>(hr);
}

long OpenScheduler(Held<ITaskScheduler>& scheduler) {
    const HRESULT hr = CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                                        scheduler.receive());
    // Where the scheduler is a client of its service (Wine's), a service that can't start says so here.
    return hr == SCHED_E_SERVICE_NOT_RUNNING ? kNotRunning : ErrorOf(hr);
}

const char kScheduleService[] = "Schedule";

// The day of a trigger; its start date too for the start trigger, which must hold one.
TASK_TRIGGER TriggerAt(const sys::LocalTime& at, TASK_TRIGGER_TYPE type) {
    TASK_TRIGGER trigger;
    ZeroMemory(&trigger, sizeof trigger);
    trigger.cbTriggerSize = sizeof trigger;
    trigger.wBeginYear = static_cast<WORD>(at.year);
    trigger.wBeginMonth = static_cast<WORD>(at.month);
    trigger.wBeginDay = static_cast<WORD>(at.day);
    trigger.wStartHour = static_cast<WORD>(at.hour);
    trigger.wStartMinute = static_cast<WORD>(at.minute);
    trigger.TriggerType = type;
    return trigger;
}

long AddTrigger(ITask* task, const TASK_TRIGGER& wanted) {
    WORD index = 0;
    Held<ITaskTrigger> trigger;
    long rc = ErrorOf(task->CreateTrigger(&index, trigger.receiveTyped()));
    return rc ? rc : ErrorOf(trigger->SetTrigger(const_cast<TASK_TRIGGER*>(&wanted)));
}

// A relock run that does not end is ended after this long (the default is 72 hours).
const DWORD kMaxRunMs = 10 * 60 * 1000;

}  // namespace

long SchedulerRunning() {
    // Asking for the scheduler starts its service where Windows may (a demand start); a stopped
    // or disabled service stays so, and would never start the task.
    Com com;
    if (!com.ok()) return ErrorOf(com.result());
    Held<ITaskScheduler> scheduler;
    if (long rc = OpenScheduler(scheduler)) return rc;
    const sys::ServiceStatus status = sys::QueryServiceState(kScheduleService);
    if (status.error) return status.error;
    return status.state == SERVICE_RUNNING ? 0 : kNotRunning;
}

long Save(const char* name, const Task& wanted) {
    Com com;
    if (!com.ok()) return ErrorOf(com.result());
    Held<ITaskScheduler> scheduler;
    if (long rc = OpenScheduler(scheduler)) return rc;
    const std::wstring wideName = WideFromAnsi(name);
    // Windows refuses a new task under a name in use (ERROR_FILE_EXISTS): the one before goes.
    const long deleted = ErrorOf(scheduler->Delete(wideName.c_str()));
    if (deleted != 0 && deleted != errors::kFileNotFound) return deleted;
    Held<ITask> task;
    long rc = ErrorOf(scheduler->NewWorkItem(wideName.c_str(), CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(task.receive())));
    if (rc) return rc;
    if ((rc = ErrorOf(task->SetApplicationName(WideFromAnsi(wanted.program).c_str()))) ||
        (rc = ErrorOf(task->SetParameters(WideFromAnsi(wanted.parameters).c_str()))) ||
        (rc = ErrorOf(task->SetWorkingDirectory(WideFromAnsi(wanted.folder).c_str()))) ||
        // LocalSystem: the empty account and no password.
        (rc = ErrorOf(task->SetAccountInformation(L"", nullptr))) ||
        // Not DONT_START_IF_ON_BATTERIES nor KILL_IF_GOING_ON_BATTERIES: a laptop locks as well;
        // SYSTEM_REQUIRED: a PC in standby at the end is woken for it, where it has resume timers.
        (rc = ErrorOf(task->SetFlags(TASK_FLAG_SYSTEM_REQUIRED))) || (rc = ErrorOf(task->SetMaxRunTime(kMaxRunMs))) ||
        (rc = AddTrigger(task.get(), TriggerAt(wanted.at, TASK_TIME_TRIGGER_ONCE))))
        return rc;
    if (wanted.atStart && (rc = AddTrigger(task.get(), TriggerAt(wanted.at, TASK_EVENT_TRIGGER_AT_SYSTEMSTART))))
        return rc;
    Held<IPersistFile> file;
    if ((rc = ErrorOf(task->QueryInterface(IID_IPersistFile, file.receive())))) return rc;
    return ErrorOf(file->Save(nullptr, TRUE));
}

long Delete(const char* name) {
    Com com;
    if (!com.ok()) return ErrorOf(com.result());
    Held<ITaskScheduler> scheduler;
    if (long rc = OpenScheduler(scheduler)) return rc;
    const long rc = ErrorOf(scheduler->Delete(WideFromAnsi(name).c_str()));
    return rc == errors::kFileNotFound ? 0 : rc;
}

long Load(const char* name, Task* task) {
    Com com;
    if (!com.ok()) return ErrorOf(com.result());
    Held<ITaskScheduler> scheduler;
    if (long rc = OpenScheduler(scheduler)) return rc;
    Held<ITask> item;
    long rc = ErrorOf(scheduler->Activate(WideFromAnsi(name).c_str(), IID_ITask, reinterpret_cast<IUnknown**>(item.receive())));
    if (rc) return rc;
    TaskMemText program, parameters, folder;
    if ((rc = ErrorOf(item->GetApplicationName(program.receive()))) ||
        (rc = ErrorOf(item->GetParameters(parameters.receive()))) ||
        (rc = ErrorOf(item->GetWorkingDirectory(folder.receive()))))
        return rc;
    *task = Task();
    task->program = program.Ansi();
    task->parameters = parameters.Ansi();
    task->folder = folder.Ansi();
    task->atStart = false;
    WORD count = 0;
    if ((rc = ErrorOf(item->GetTriggerCount(&count)))) return rc;
    for (WORD i = 0; i < count; ++i) {
        Held<ITaskTrigger> trigger;
        TASK_TRIGGER read;
        ZeroMemory(&read, sizeof read);
        read.cbTriggerSize = sizeof read;
        if ((rc = ErrorOf(item->GetTrigger(i, trigger.receiveTyped()))) || (rc = ErrorOf(trigger->GetTrigger(&read))))
            return rc;
        if (read.TriggerType == TASK_EVENT_TRIGGER_AT_SYSTEMSTART) task->atStart = true;
        if (read.TriggerType == TASK_TIME_TRIGGER_ONCE)
            task->at = sys::LocalTime{read.wBeginYear, read.wBeginMonth, read.wBeginDay, read.wStartHour, read.wStartMinute, 0};
    }
    return 0;
}

}  // namespace tasks
