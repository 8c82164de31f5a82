// The program's entry: runs the application object's InitInstance and returns its exit status.
#include "platform/dialog.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CWinApp* app = AfxGetApp();
    if (!app) return 0;
    app->InitInstance();
    return app->m_nExitCode;
}
