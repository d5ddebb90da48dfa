/*
 * Registers the built-in help pages before handing out their folder name.
 */
#include "publishing/ui/PublishingHelp.h"

// Stays at global scope because Q_INIT_RESOURCE cannot be used inside a namespace.
static void initPublishingHelp() { Q_INIT_RESOURCE(publishinghelp); }

QString PublishingHelp::folder()
{
    initPublishingHelp();
    return QStringLiteral("publishing");
}
