/* A module the desktop's settings tool loads from GIO_EXTRA_MODULES in the window tests: it holds
   the tool while the file named by VINDORO_HOLD_SETTINGS_TOOL exists, as a loaded machine keeps the
   tool from answering, a minute at most. It runs in the tool's own process, which is not built with
   the sanitizers, and so is built without them. */
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void g_io_module_load (void* module)
{
    (void) module;
    const char* hold = getenv ("VINDORO_HOLD_SETTINGS_TOOL");
    if (hold == NULL)
        return;
    const struct timespec step = { 0, 10 * 1000 * 1000 };
    for (int i = 0; i < 6000 && access (hold, F_OK) == 0; ++i)
        nanosleep (&step, NULL);
}

void g_io_module_unload (void* module)
{
    (void) module;
}
