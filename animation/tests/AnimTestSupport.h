#pragma once

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/CPropRecord.h"
#include "platform/StringTable.h"
#include "testsupport/TestEnv.h"

#include <QStringList>

// The animator's string table, which the model's names and messages come from.
inline void LoadAnimatorStrings()
{
    static const bool loaded = StringTable::load(TestEnv::sourceDir() + "/animator/resources/strings.txt");
    (void)loaded;
}

// "id=value" for every record, so that failures show what was exported.
inline QStringList RecordTexts(const CPropRecordArray& records)
{
    QStringList out;
    for (int i = 0; i < records.GetSize(); ++i) {
        const CPropRecord* r = records.GetAt(i);
        out << (r ? QStringLiteral("%1=%2").arg(r->GetId()).arg(r->GetValue()) : QStringLiteral("null"));
    }
    return out;
}

inline CPropRecordArray MakeRecords(std::initializer_list<std::pair<int, const char*>> list)
{
    CPropRecordArray records;
    for (const auto& [id, value] : list)
        records.Add(id, QString::fromUtf8(value));
    return records;
}

inline bool ApplyRecord(CAnimObject& object, int id, const QString& value)
{
    return object.SetPropRecord(CPropRecord(id, value));
}
