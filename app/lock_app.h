// CLockApp: the application object, whose start-up is the whole life of the program.
#pragma once
#include "platform/dialog.h"

class CLockApp : public CWinApp {
public:
    BOOL InitInstance() override;
    // The single-instance mutex; never closed: the system closes it with the process.
    void* m_hMutex = nullptr;
};
