// The main dialog's message-box texts (res/message_boxes.inc), each by its name there.
#pragma once

enum BoxText {
#define MESSAGE_BOX_TEXT(name, text) name,
#include "res/message_boxes.inc"
#undef MESSAGE_BOX_TEXT
};

// The text, in code page 932.
const char* MessageBoxText(BoxText box);
