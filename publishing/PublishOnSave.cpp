#include "publishing/PublishOnSave.h"

namespace {
PublishOnSaveHook g_hook;
}

void SetPublishOnSaveHook(PublishOnSaveHook hook) { g_hook = std::move(hook); }

int PublishOnSave(const QString& projectPath, int flag)
{
    if (g_hook)
        return g_hook(projectPath, flag);
    if (flag != 1)
        return 0;
    // The applet data file, the page and the directive file are written here
    // once the publishing writers exist.
    return 1;
}
