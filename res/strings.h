// The string table for builds without Windows, where there are no resources to load.
#pragma once

// The text of a string resource in code page 932, or null when there is none.
const char* FindResourceString(unsigned id);
