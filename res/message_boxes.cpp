// The main dialog's message-box texts, compiled in from res/message_boxes.inc.
#include "res/message_boxes.h"

namespace {
const char* const kTexts[] = {
#define MESSAGE_BOX_TEXT(name, text) text,
#include "res/message_boxes.inc"
#undef MESSAGE_BOX_TEXT
};
}  // namespace

const char* MessageBoxText(BoxText box) { return kTexts[box]; }
