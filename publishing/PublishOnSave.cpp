#include "publishing/PublishOnSave.h"

int PublishOnSave(const QString& projectPath, int flag)
{
    Q_UNUSED(projectPath)
    if (flag != 1)
        return 0;
    // The applet data file, the page and the directive file are written here
    // once the publishing writers exist.
    return 1;
}
