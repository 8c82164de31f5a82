// The USB mass-storage driver's use, from the Service Control Manager's answer for USBSTOR.
#include "store/driver_use.h"

namespace {

// Every state a service can be in (SERVICE_STOPPED ... SERVICE_PAUSED). A driver is loaded in
// each but the first: starting for a device just plugged in, stopping for one being removed
// (still loaded), and the states no driver takes, which a loaded one would be in all the same.
struct StateRow {
    uint32_t state;
    DriverUse use;
};
const StateRow kStates[] = {
    {1, DriverUse::kNotInUse},  // SERVICE_STOPPED
    {2, DriverUse::kInUse},     // SERVICE_START_PENDING
    {3, DriverUse::kInUse},     // SERVICE_STOP_PENDING
    {4, DriverUse::kInUse},     // SERVICE_RUNNING
    {5, DriverUse::kInUse},     // SERVICE_CONTINUE_PENDING
    {6, DriverUse::kInUse},     // SERVICE_PAUSE_PENDING
    {7, DriverUse::kInUse},     // SERVICE_PAUSED
};

}  // namespace

DriverUse UseOf(const sys::ServiceStatus& status) {
    if (status.error != 0) return DriverUse::kUnknown;
    for (const StateRow& row : kStates)
        if (row.state == status.state) return row.use;
    return DriverUse::kUnknown;
}

DriverAnswer QueryUsbStorUse() {
    const sys::ServiceStatus status = sys::QueryServiceState(kUsbStorService);
    return DriverAnswer{UseOf(status), status};
}
