// libFuzzer target: a report file of any bytes under any name, read as the summary reads it; what is accepted is exactly what the kit writes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fleet/computer_name.h"
#include "fleet/report.h"
#include "fleet/summary.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

// The bytes up to the first zero byte are the file's name, the rest its content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t cut = all.find('\0');
    if (cut == std::string::npos) return 0;
    fleet::Item item;
    item.fileName = all.substr(0, cut);
    const std::string bytes = all.substr(cut + 1);
    std::string reason;
    item.readable = fleet::Parse(item.fileName, bytes, &item.report, &reason);
    if (item.readable) {
        Check(reason.empty());
        // A report of the kit's is what the kit would write for it, byte for byte.
        if (item.report.form != fleet::ReportForm::kEarlierKit) Check(fleet::Format(item.report) == bytes);
        // Its file's name is the PC's, as Windows matches names: regardless of case.
        Check(fleet::ComputerNameKey(item.fileName) == fleet::ComputerNameKey(item.report.name + ".txt"));
    } else {
        Check(!reason.empty());
    }
    // Whatever the file holds, the table shows no control character but its line ends.
    const std::string table = fleet::Table(fleet::Summarize({item}, 0, 7));
    for (size_t i = 0; i < table.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(table[i]);
        if (c == '\r') Check(i + 1 < table.size() && table[i + 1] == '\n');
        else if (c == '\n') Check(i > 0 && table[i - 1] == '\r');
        else Check(c >= 0x20 && c != 0x7F);
    }
    return 0;
}
