#pragma once

#include "animation/CPageTaskMoveObj.h"
#include "animation/DocStringIds.h"

// A move that changes the size; only its caption differs.
class CPageTaskResizeObj : public CPageTaskMoveObj
{
public:
    CPageTaskResizeObj(int objectId, const CRect& oldRect, const CRect& newRect)
        : CPageTaskMoveObj(IDS_TASK_RESIZE, objectId, oldRect, newRect)
    {
    }
};
