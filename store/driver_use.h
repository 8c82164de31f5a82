// Whether the USB mass-storage driver is loaded now, as the Service Control Manager answers: the one table of its answers that every view reads.
#pragma once
#include "platform/system.h"

// The driver's service, whose start value the lock switches.
constexpr char kUsbStorService[] = "USBSTOR";

// What a lock leaves usable. A start of 4 keeps Windows from loading the driver for a device
// plugged in later; a device whose driver is loaded already stays usable until it is removed or
// the PC restarts. In use: the driver is loaded (a USB storage device is present); not in use:
// it is not, and the lock holds for every device; unknown: the manager gave no answer (no such
// service, access refused) or a state no service has. Never guessed: unknown is not "not in use".
enum class DriverUse { kInUse, kNotInUse, kUnknown };

struct DriverAnswer {
    DriverUse use;
    sys::ServiceStatus status;  // what Windows answered: the state, or the error, behind `use`
};
DriverUse UseOf(const sys::ServiceStatus& status);
// Asks the manager for USBSTOR's state now.
DriverAnswer QueryUsbStorUse();
