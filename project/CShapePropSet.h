/*
 * Gives typed access to the shape record by tying each property id to the CPropSet helper for its
 * kind: single numbers, pairs of numbers or a list of strings.
 */
#pragma once

#include "project/CPropSet.h"

// The internal data of a page object (stream "Internal" of its storage).
// Only Shown and Expanded carry data; the others keep their first values.
class CShapePropSet : public CPropSet {
public:
    // The ids start at 256, clear of the base ids 2 to 4. They are what identifies a value in the
    // stream, so renumbering one would lose the values already stored under it.
    static constexpr quint32 PID_EXTENT = 256;
    static constexpr quint32 PID_SHAPE = 257;
    static constexpr quint32 PID_ROUNDNESS = 258;
    static constexpr quint32 PID_POINT_ARRAY = 259;
    static constexpr quint32 PID_SHOWN = 260;
    static constexpr quint32 PID_EXPANDED = 261;
    static const QString kStreamName; // "Internal"

    CShapePropSet();

    bool GetExtent(QList<quint32>& pair) const { return GetDWordVector(PID_EXTENT, pair); }
    void SetExtent(quint32 cx, quint32 cy) { SetDWordPair(PID_EXTENT, cx, cy); }
    quint32 GetShape() const { return GetUInt(PID_SHAPE); }
    void SetShape(quint32 v) { SetUInt(PID_SHAPE, v); }
    bool GetRoundness(QList<quint32>& pair) const { return GetDWordVector(PID_ROUNDNESS, pair); }
    void SetRoundness(quint32 x, quint32 y) { SetDWordPair(PID_ROUNDNESS, x, y); }
    bool GetPointArray(QStringList& points) const { return GetStringVector(PID_POINT_ARRAY, points); }
    void SetPointArray(const QStringList& points) { SetStringVector(PID_POINT_ARRAY, points); }
    void SetEmptyPointArray() { SetStringVector(PID_POINT_ARRAY, {}); }
    // Gives 0 when the property is absent, although a newly built set holds 1.
    quint32 GetShown() const { return GetUInt(PID_SHOWN); }
    void SetShown(quint32 v) { SetUInt(PID_SHOWN, v); }
    quint32 GetExpanded() const { return GetUInt(PID_EXPANDED); }
    void SetExpanded(quint32 v) { SetUInt(PID_EXPANDED, v); }
};
