#include "publishing/PublishingStrings.h"

#include "platform/StringTable.h"

#include <QtGlobal>

// Resources of a static library must be pulled in by name.
static void initPublishingResources() { Q_INIT_RESOURCE(publishing); }

void PublishingStrings::load()
{
    static const bool loaded = [] {
        initPublishingResources();
        return StringTable::load(QStringLiteral(":/publishing/strings.txt"));
    }();
    Q_UNUSED(loaded)
}
