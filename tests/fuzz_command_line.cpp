// libFuzzer target: the command line with arguments of any bytes, checked for crashes and for writes it must not make.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "control/lock_dlg.h"
#include "platform/testing/dialog.h"
#include "platform/testing/files.h"
#include "platform/testing/system.h"
#include "platform/testing/tasks.h"
#include "tests/registry_fixture.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

const std::string kUsage =
    "Using...\n /S:xxxx  ---> Lock USB\n /U:xxxx  ---> Unlock USB\n /I:      ---> Information Condition\n"
    "( xxxx:Password )\n ";

bool Recognised(const std::string& argument) {
    static const char* const prefixes[] = {"/S:", "/s:", "/U:", "/u:", "/I:", "/i:", "/C:", "/c:", "/E:", "/e:",
                                           "/T:", "/t:", "/R:", "/r:"};
    for (const char* p : prefixes)
        if (argument.compare(0, 3, p) == 0) return true;
    return false;
}

}  // namespace

// The first byte picks the state (bits 0-1) and the argument count (bits 2-3); the rest are
// the arguments, separated by zero bytes, as the runtime could never deliver them otherwise.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fixture::Reset();
    ui_standin::Reset();
    sys::standin::Reset();
    files::standin::Reset();
    tasks::standin::Reset();
    int state = data[0] & 3;
    if (state == 0) fixture::RemoveKey(reg::kMachine, fixture::kUsbStorKey);
    else fixture::SetStart(state == 1 ? 3 : 4);
    CLockRegistry().SavePassword("stored");
    std::string passBefore = fixture::RawPass();
    int64_t startBefore = fixture::Start();

    std::vector<std::string> args{"Kovalith.exe"};
    size_t count = (data[0] >> 2) & 3;
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    for (size_t i = 0, at = 0; i < count; ++i) {
        size_t end = rest.find('\0', at);
        if (end == std::string::npos) end = rest.size();
        args.push_back(at <= rest.size() ? rest.substr(at, end - at) : std::string());
        at = end + 1;
    }
    sys::standin::TheSystem().args = args;

    CLockDlg dlg;  // its initialisation runs the command line
    dlg.DoModal();

    const std::string& printed = sys::standin::TheSystem().console;
    Check(ui_standin::TheDesktop().boxes.empty());
    Check(!dlg.m_bCommandLine);
    Check(printed.empty() || printed == kUsage || printed == "Device is Locked\n" || printed == "Device is unLocked\n" ||
          printed == "Device is Locked, but a USB storage device in use stays usable until it is removed\n" ||
          printed == "Device is Locked, whether a USB storage device is in use is unknown\n");
    // Only a lock or an unlock (with an end or without) writes; the checks never do, nor does the
    // relock run where no end is kept.
    const char run = args.size() == 2 && Recognised(args[1]) ? static_cast<char>(args[1][1] | 0x20) : 0;
    bool mayWrite = run == 's' || run == 'u' || run == 't';
    if (!mayWrite) {
        Check(fixture::RawPass() == passBefore);
        Check(fixture::Start() == startBefore);
    }
    if (args.size() == 2 && !Recognised(args[1])) Check(printed == kUsage);
    if (args.size() != 2) Check(printed.empty());
    int64_t start = fixture::Start();
    Check(start == startBefore || start == 3 || start == 4);
    Check(fixture::OpenKeys() == 0);
    return 0;
}
