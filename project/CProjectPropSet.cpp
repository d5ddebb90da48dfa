/*
 * Gives a new project section its starting values, which stand until they are read from a file or
 * set.
 */
#include "project/CProjectPropSet.h"

#include "project/SectionIds.h"

CProjectPropSet::CProjectPropSet() : CPropSet(SectionIds::kProject)
{
    SetVersion(0x20000);
    SetNextID(0);
    SetPageWidth(640);
    SetPageHeight(480);
    SetProjectFolder(QStringLiteral(""));
    SetPropertyName(PID_NEXT_ID, QStringLiteral("Next ID"));
    SetPropertyName(PID_GLOBAL_VARIABLES, QStringLiteral("Global Variables"));
    SetEmptyGlobalVariables();
}
