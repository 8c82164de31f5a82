// The one application object of Kovalith.exe.
#include "app/lock_app.h"

static CLockApp theApp;
