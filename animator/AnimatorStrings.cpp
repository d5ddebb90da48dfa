#include "animator/AnimatorStrings.h"

#include "platform/StringTable.h"

#include <QtCore/qglobal.h>

static void initAnimatorResources()
{
    // The resources of a static library are only linked in when referenced.
    Q_INIT_RESOURCE(animator);
}

namespace AnimatorStrings {

bool Load()
{
    initAnimatorResources();
    return StringTable::load(QStringLiteral(":/animator/strings.txt"))
           && StringTable::load(QStringLiteral(":/animator/newanimation.txt"));
}

}
