// A child's argument quoted in UTF-16 by the C runtime's rules, on both sides of the platform layer.
#include "platform/process.h"

namespace proc {

std::u16string QuotedArgument(const std::u16string& text) {
    std::u16string out = u"\"";
    size_t backslashes = 0;
    for (char16_t c : text) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal but before a quote, where each stands as two.
        out.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, u'\\');
    return out + u"\"";
}

}  // namespace proc
