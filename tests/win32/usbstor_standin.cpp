// The Wine tests' stand-in for the USB mass-storage driver: a service registered as USBSTOR, running as the driver does while a USB storage device is in use.
#include <windows.h>

namespace {

SERVICE_STATUS_HANDLE g_handle;
HANDLE g_stop;
SERVICE_STATUS g_status;

void Report(DWORD state) {
    g_status.dwCurrentState = state;
    SetServiceStatus(g_handle, &g_status);
}

DWORD WINAPI Control(DWORD control, DWORD, void*, void*) {
    if (control == SERVICE_CONTROL_STOP) {
        Report(SERVICE_STOP_PENDING);
        SetEvent(g_stop);
        return NO_ERROR;
    }
    return control == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI ServiceMain(DWORD, char**) {
    g_handle = RegisterServiceCtrlHandlerExA("USBSTOR", Control, nullptr);
    if (!g_handle) return;
    g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    g_status.dwControlsAccepted = SERVICE_ACCEPT_STOP;
    g_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Report(SERVICE_RUNNING);
    WaitForSingleObject(g_stop, INFINITE);
    g_status.dwControlsAccepted = 0;
    Report(SERVICE_STOPPED);
}

}  // namespace

int main() {
    char name[] = "USBSTOR";
    SERVICE_TABLE_ENTRYA table[] = {{name, ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
