/*
 * Names the properties of a shape record and gives each a first value, so that a new set already
 * holds them all before anything is read.
 */
#include "project/CShapePropSet.h"

#include "project/SectionIds.h"

const QString CShapePropSet::kStreamName = QStringLiteral("Internal");

CShapePropSet::CShapePropSet() : CPropSet(SectionIds::kShape)
{
    SetPropertyName(PID_EXTENT, QStringLiteral("Extent"));
    SetPropertyName(PID_SHAPE, QStringLiteral("Shape"));
    SetPropertyName(PID_ROUNDNESS, QStringLiteral("Roundness"));
    SetPropertyName(PID_POINT_ARRAY, QStringLiteral("PointArray"));
    SetPropertyName(PID_SHOWN, QStringLiteral("Shown"));
    SetPropertyName(PID_EXPANDED, QStringLiteral("Expanded"));
    SetExtent(0, 0);
    SetShape(0);
    SetRoundness(0, 0);
    SetEmptyPointArray();
    // A new object starts with both flags at 1.
    SetShown(1);
    SetExpanded(1);
}
