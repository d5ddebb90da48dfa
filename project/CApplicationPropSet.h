#pragma once

#include "project/CItemPropSet.h"

// The section of the project item, the root of the item tree; its children are the folders.
class CApplicationPropSet : public CItemPropSet {
public:
    CApplicationPropSet();
    ~CApplicationPropSet() override;
    void SetNames() override;
};
