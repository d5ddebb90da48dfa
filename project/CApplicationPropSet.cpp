/*
 * Sets up the property set of the application section as one with children and leaves its naming
 * to SetItemNames.
 */
#include "project/CApplicationPropSet.h"

#include "project/SectionIds.h"

CApplicationPropSet::CApplicationPropSet() : CItemPropSet(SectionIds::kApplication)
{
    m_hasChildren = true;
}

CApplicationPropSet::~CApplicationPropSet() = default;

void CApplicationPropSet::SetNames()
{
    SetItemNames();
}
