/*
 * Implements what the effect kinds share: the frame range, creation by type id, the lookup tables
 * keyed by type or track, and the head of the record text. Copying goes through that text: Clone
 * creates an object of the same type id, and CopyFrom has the source write a record that the
 * target reads back. Kinds with three numbers build their records on the paired helpers at the
 * end, which must keep the same field order. The installed editor is a single pointer shared by
 * all effects.
 */
#include "animation/CEffect.h"

#include "animation/CEffectEditing.h"
#include "animation/CEffectFade.h"
#include "animation/CEffectHide.h"
#include "animation/CEffectLayerChange.h"
#include "animation/CEffectPath.h"
#include "animation/CEffectRotate.h"
#include "animation/CEffectZoom.h"
#include "animation/CPropRecord.h"
#include "animation/StringIds.h"

namespace {
CEffectEditor* g_editor = nullptr;
}

CEffectEditor* CEffectEditor::current()
{
    return g_editor;
}

void CEffectEditor::install(CEffectEditor* editor)
{
    g_editor = editor;
}

CEffect::CEffect(int typeId) : m_typeId(typeId), m_barColor(BarColorForType(typeId)) {}

bool CEffect::SetStartFrame(int frame)
{
    // Frames count from 1, so zero or a negative value leaves the old start in place; the end is
    // not compared here.
    if (frame <= 0)
        return false;
    m_startFrame = frame;
    return true;
}

bool CEffect::SetEndFrame(int frame)
{
    m_endFrame = frame;
    return true;
}

void CEffect::CopyFrom(const CEffect& other)
{
    if (&other == this)
        return;
    CPropRecord record;
    other.WriteRecord(record);
    // Both effects need the same type id, because ReadRecord refuses a record of another type and
    // changes nothing.
    ReadRecord(record);
    m_owner = other.m_owner;
}

bool CEffect::Edit()
{
    return CEffectEditing::EditEffect(*this);
}

CEffect* CEffect::Clone() const
{
    CEffect* copy = Create(m_typeId);
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

CEffect* CEffect::Create(int typeId)
{
    switch (typeId) {
    case TypeFade:
        return new CEffectFade;
    case TypeLayerChange:
        return new CEffectLayerChange;
    case TypeRotate:
        return new CEffectRotate;
    case TypeHide:
        return new CEffectHide;
    case TypeZoom:
        return new CEffectZoom;
    case TypePolylinePath:
    case TypeFreehandPath:
    case TypeEllipsePath:
        // One class serves the three path types, so the id is passed on to tell them apart.
        return new CEffectPath(typeId);
    default:
        return nullptr;
    }
}

int CEffect::TrackIndexForType(int typeId)
{
    switch (typeId) {
    case TypeFade:
        return TrackFade;
    case TypeLayerChange:
        return TrackLayerChange;
    case TypeRotate:
        return TrackRotate;
    case TypeHide:
        return TrackHide;
    case TypeZoom:
        return TrackZoom;
    case TypePolylinePath:
    case TypeFreehandPath:
    case TypeEllipsePath:
        // All path types share one track, though each has its own image index.
        return TrackPath;
    default:
        return -1;
    }
}

COLORREF CEffect::BarColorForType(int typeId)
{
    switch (typeId) {
    case TypeFade:
        // A COLORREF holds blue, green and red from the high byte down, so 0x8080FF is red 255,
        // green 128, blue 128.
        return 0x8080FF;
    case TypeLayerChange:
        return 0x8040FF;
    case TypeRotate:
        return 0x80FF80;
    case TypeHide:
        return 0x80C0C0;
    case TypeZoom:
        return 0x80FFFF;
    default:
        return 0xFF00FF;
    }
}

int CEffect::ImageIndexForType(int typeId)
{
    switch (typeId) {
    case TypeFade:
        return 8;
    case TypeLayerChange:
        return 9;
    case TypeRotate:
        return 10;
    case TypeHide:
        return 11;
    case TypeZoom:
        return 12;
    case TypePolylinePath:
        return 7;
    case TypeFreehandPath:
        return 5;
    case TypeEllipsePath:
        return 6;
    default:
        return -1;
    }
}

int CEffect::NameBaseStringId(int trackIndex)
{
    switch (trackIndex) {
    case TrackPath:
        return IDS_EFFECT_BASE_PATH;
    case TrackFade:
        return IDS_EFFECT_BASE_FADE;
    case TrackLayerChange:
        return IDS_EFFECT_BASE_LAYER;
    case TrackRotate:
        return IDS_EFFECT_BASE_ROTATE;
    case TrackHide:
        return IDS_EFFECT_BASE_HIDE;
    case TrackZoom:
        return IDS_EFFECT_BASE_ZOOM;
    default:
        return IDS_EFFECT_BASE_UNKNOWN;
    }
}

bool CEffect::ReadHead(RecordText::Scanner& scanner, QString& name, int& start, int& end)
{
    if (!(scanner.Word(name) && scanner.Int(start) && scanner.Int(end)))
        return false;
    // Both ends count, so 1 to 10000 passes with a difference of 9999, while 1 to 10001 is
    // refused. The output arguments may already be overwritten when this returns false.
    return start >= 1 && end >= start && qint64(end) - start < kMaxFrames;
}

QString CEffect::HeadText() const
{
    return QStringLiteral("%1 %2 %3").arg(m_name).arg(m_startFrame).arg(m_endFrame);
}

void CEffect::WriteThreeNumberRecord(CPropRecord& record, int a, int b, int c) const
{
    record.SetId(m_typeId);
    // A name of Spin, frames 1 to 20 and the numbers 0, 90, 180 give "Spin 1 20 0 90 180".
    record.SetValue(QStringLiteral("%1 %2 %3 %4").arg(HeadText()).arg(a).arg(b).arg(c));
}

bool CEffect::ReadThreeNumberRecord(const CPropRecord& record, int& a, int& b, int& c)
{
    if (record.GetId() != m_typeId)
        return false;
    RecordText::Scanner s(record.GetValue());
    QString name;
    // Parsing into locals keeps the effect and the caller's numbers untouched when a later field
    // fails.
    int start = 0, end = 0, x = 0, y = 0, z = 0;
    if (!ReadHead(s, name, start, end) || !s.Int(x) || !s.Int(y) || !s.Int(z))
        return false;
    m_name = name;
    // Sets both frames directly, without going through the virtual setters.
    SetRange(start, end);
    a = x;
    b = y;
    c = z;
    return true;
}
