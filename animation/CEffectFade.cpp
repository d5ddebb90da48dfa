/*
 * Stores a fade as a one-line record and works out how opaque its object is at a given frame.
 * Writing and reading use the same field order, and a record is parsed completely into locals
 * before a member changes.
 */
#include "animation/CEffectFade.h"

#include "animation/CPropRecord.h"

#include <algorithm>

void CEffectFade::WriteRecord(CPropRecord& record) const
{
    record.SetId(m_typeId);
    record.SetValue(QStringLiteral("%1 %2 %3").arg(HeadText()).arg(m_smoothness).arg(m_fadeOut ? 'O' : 'I'));
}

bool CEffectFade::ReadRecord(const CPropRecord& record)
{
    if (record.GetId() != m_typeId)
        return false;
    RecordText::Scanner s(record.GetValue());
    QString name;
    int start = 0, end = 0, smoothness = 0;
    QChar direction;
    if (!ReadHead(s, name, start, end) || !s.Int(smoothness) || !s.Char(direction))
        return false;
    m_name = name;
    SetRange(start, end);
    m_smoothness = smoothness;
    m_fadeOut = direction != QLatin1Char('I');
    return true;
}

int CEffectFade::LevelAtFrame(bool fadeOut, int start, int end, int frame)
{
    const qint64 length = std::max<qint64>(1, qint64(end) - start + 1);
    // Over frames 1 to 10, frame 1 gives 1 * 20 / 10 = 2, so a fade in shows 2 and a fade out 18.
    // Over 40 frames the first quotient is 0 and is raised to 1.
    const int d = int(std::clamp<qint64>((qint64(frame) - start + 1) * kLevels / length, 1, kLevels));
    return fadeOut ? kLevels - d : d;
}
