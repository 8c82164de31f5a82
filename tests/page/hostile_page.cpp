// Writes the page the summary makes of a hostile report folder (names and accounts holding markup, every group, a damaged history), in Japanese or English, or of a fleet with known counts, for the browser's test.
#include <cstdio>
#include <string>
#include <vector>

#include "fleet/history.h"
#include "fleet/summary_run.h"
#include "platform/testing/files.h"
#include "platform/testing/system.h"

namespace {

const uint64_t kNow = 134415903090000000ull;  // 2026/12/13 08:05:09 in Japan
const uint64_t kDay = 864000000000ull;

void Report(const std::string& name, const std::string& fields, uint64_t age = 0) {
    files::standin::Put("C:\\reports\\" + name + ".txt", name + ";2026/12/13 08:05:09;" + fields + "\r\n", kNow - age - 1);
}

// A fleet of 400 whose counts the test knows: 1 not locked and 3 unknown, each under 1% of the
// bar; 37 under another password; 359 locked.
void CountsFolder() {
    const std::string records = ";-;-;-;-;1.0.0.8";
    const struct {
        const char* prefix;
        int count;
        const char* fields;
    } fleet[] = {{"NL", 1, "not locked;2;3;not locked;-;lock;local"},
                 {"UK", 3, "unknown;20;-;unknown;-;lock;-"},
                 {"OT", 37, "locked;0;4;locked;other;lock;local"},
                 {"LK", 359, "locked;0;4;locked;given;lock;local"}};
    for (const auto& kind : fleet)
        for (int i = 0; i < kind.count; ++i) Report(kind.prefix + std::to_string(i), kind.fields + records);
}

// The page the summary wrote, to the file the test reads.
bool Write(const char* path) {
    const std::string page = files::standin::Get("C:\\out\\usb.html");
    FILE* out = std::fopen(path, "wb");
    return out && std::fwrite(page.data(), 1, page.size(), out) == page.size() && std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[2] : "";
    if (mode != "ja" && mode != "en" && mode != "counts") {
        std::fprintf(stderr, "usage: hostile_page OUT.html ja|en|counts\n");
        return 2;
    }
    sys::standin::Reset();
    // The summary's language is the system's: Japanese on code page 932, English elsewhere.
    sys::standin::TheSystem().japanese = mode == "ja";
    files::standin::Reset();
    files::standin::MakeFolder("C:\\reports");
    files::standin::MakeFolder("C:\\out");
    if (mode == "counts") {
        CountsFolder();
        std::string output;
        const int status = fleet::RunSummary({"C:\\reports", "/HTML:C:\\out\\usb.html"}, kNow, &output);
        std::fputs(output.c_str(), stderr);
        return Write(argv[1]) && status == 1 ? 0 : 1;  // written, and some not locked: the summary's own status
    }
    const std::string records = ";-;-;-;-;1.0.0.8";
    Report("PC-LOCKED", "locked;0;4;locked;given;lock;local" + records);
    Report("PC-STALE", "locked;0;4;locked;given;lock;local" + records, 30 * kDay);
    // ソ表能: second bytes of '\' and '|'... and an account that is markup and a script. A name
    // only code page 932 holds: on a Japanese system alone.
    if (sys::standin::TheSystem().japanese) Report("\x83\x5c\x95\x5c\x94\x5c", "not locked;2;3;not locked;-;lock;local;<script>document.title='owned'</script>;"
                                       "2026/12/12 05:03:00;dialog;-;1.0.0.8");
    Report("PC-FOUND", "locked;0;4;not locked;given;lock;local;OFFICE\\\"tanaka\"&<b>co</b>;2026/12/12 05:03:00;"
                       "command line;2026/12/11 23:00:00;1.0.0.8");
    Report("PC-UNKNOWN", "unknown;20;-;unknown;-;lock;-" + records);
    Report("PC-OTHER", "locked;0;4;locked;other;lock;local" + records);
    // An /UNLOCK whose unlock crashed, and a start refused for its parameters.
    Report("PC-NOTUNLOCKED", "locked;24;4;locked;given;unlock;local" + records);
    // An /UNLOCK that opened the PC, as asked.
    Report("PC-UNLOCKED", "not locked;0;3;locked;-;unlock;local" + records);
    Report("PC-REFUSED", "unknown;5;-;unknown;-;lock;-;-;-;-;-;arguments;1.0.0.8");
    // Unlocked by an administrator at the PC until 09:30 by its clock, which is still to come.
    Report("PC-UNTIL", "not locked;0;3;locked;-;unlock for;local;OFFICE\\suzuki;2026/12/12 22:00:00;command line;-;-;"
                       "2026/12/13 00:30:00;1.0.0.9");
    // Locked at its start with a USB stick in use since before the lock.
    Report("PC-INUSE", "locked;0;4;locked;given;lock;local;-;-;-;-;in use;-;1.0.0.9");
    files::standin::Put("C:\\reports\\PC&<i>1.txt", "<img src=x onerror=alert(1)>", kNow - 1);
    files::standin::Put("C:\\reports\\PC'2.txt", "garbage", kNow - 1);
    // Names no computer has, far wider than the screen: a hostile PC's, in the share.
    std::string wide;
    for (int i = 0; i < 20; ++i) wide += "UNREADABLE";
    files::standin::Put("C:\\reports\\" + wide + ".txt", "x\r\n", kNow - 1);
    if (sys::standin::TheSystem().japanese) {
        std::string japanese;  // ソフト開発, ten times
        for (int i = 0; i < 10; ++i) japanese += "\x83\x5c\x83\x74\x83\x67\x8a\x4a\x94\xad";
        files::standin::Put("C:\\reports\\" + japanese + ".txt", "x\r\n", kNow - 1);
    }
    files::standin::Put("C:\\lists\\expected.txt", "\"PC-LOCKED\"\r\n\"PC-GONE&CO$\"\r\n\"PC-FOUND\"\r\n");
    // 35 summaries before, one line damaged, so that the page draws its last 30.
    std::string history = std::string(fleet::kHistoryHeader) + "\r\n";
    for (int i = 0; i < 34; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "2026/11/%02d 07:00:00,%d,%d,%d,0,%d,1,0,0\r\n", i % 30 + 1, 10 + i % 3, 9 - i % 4,
                      i % 4, i % 2);
        history += line;
        if (i == 20) history += "2026/11/21 07:00:00,<script>,1\r\n";
    }
    // A summary earlier on the day of this one: two bars of one day.
    history += "2026/12/13 07:00:00,14,12,2,0,0,0,0,0\r\n";
    files::standin::Put("C:\\out\\history.csv", history);
    std::string output;
    const int status = fleet::RunSummary({"C:\\reports", "/EXPECT:C:\\lists\\expected.txt", "/HTML:C:\\out\\usb.html",
                                          "/HISTORY:C:\\out\\history.csv"},
                                         kNow, &output);
    std::fputs(output.c_str(), stderr);
    if (!Write(argv[1])) return 2;
    return status == 1 ? 0 : 1;  // some not locked: the summary's own status for this folder
}
