/*
 * Looks the caption up once, when the task is built.
 */
#include "animation/CPageTask.h"

#include "platform/StringTable.h"

CPageTask::CPageTask(int captionId) : m_name(StringTable::text(captionId)) {}
