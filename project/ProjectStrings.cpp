#include "project/ProjectStrings.h"

#include "platform/StringTable.h"

#include <QtGlobal>

// Resources of a static library must be pulled in by name.
static void initProjectResources() { Q_INIT_RESOURCE(project); }

void ProjectStrings::load()
{
    initProjectResources();
    StringTable::load(QStringLiteral(":/project/strings.txt"));
}
