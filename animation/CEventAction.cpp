/*
 * Holds what an object does when an event fires, converts it to and from record text, and checks
 * what a user types for it. Reading splits the text into an action id and data, tidies the data of
 * named-frame links, and loads the sound of a play-audio action from the media folder. The list
 * owns its actions and finds them by event id. The dialog helpers work on combo positions rather
 * than action ids, so the two mapping tables have to be applied between them and the stored
 * actions.
 */
#include "animation/CEventAction.h"

#include "animation/CAudioClip.h"
#include "animation/CPropRecord.h"
#include "animation/RecordText.h"
#include "animation/StringIds.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

void CEventAction::WriteRecord(CPropRecord& record) const
{
    record.SetId(m_eventId);
    // The data goes in last, so a "%1" inside it is not taken for a placeholder.
    record.SetValue(QStringLiteral("%1 %2").arg(m_actionId).arg(m_data));
}

// Fields change only after the action id has passed, so refused text leaves the action as it was.
// "3 12" gives action 3 with data "12".
bool CEventAction::ReadActionText(const QString& text, int eventId)
{
    // The first word is the action id; the rest, without its leading blanks, the data.
    static const QRegularExpression split(QStringLiteral("^\\s*(\\S*)\\s*(.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = split.match(text);
    const int actionId = RecordText::LeadingInt(m.captured(1));
    if (actionId < ActionPivraEvent || actionId > ActionGotoUrlNewWindow)
        return false;
    const QString dataPart = m.captured(2);

    QString data = dataPart;
    // Named-frame data is rebuilt as address, one blank, frame. Without quotes the first two words
    // count and the rest is dropped: "a b c" becomes "a b".
    if (actionId == ActionGotoUrlNamedFrame) {
        QString url, frame;
        if (!dataPart.contains(QLatin1Char('"'))) {
            const QStringList words = dataPart.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            url = words.value(0);
            frame = words.value(1);
        } else {
            QString remaining = dataPart;
            const bool atStart = dataPart.startsWith(QLatin1Char('"'));
            const QString quoted = ExtractQuotedString(remaining);
            const QString other = remaining.trimmed();
            // A leading quoted part is the address and what remains is the frame; a quoted part
            // further on is the frame. So page.htm "my frame" keeps page.htm as the address.
            if (atStart) {
                url = quoted;
                frame = other;
            } else {
                frame = quoted;
                url = other;
            }
        }
        data = frame.isEmpty() ? url : url + QLatin1Char(' ') + frame;
    }
    m_actionId = actionId;
    m_data = data;
    m_eventId = eventId;
    // The result is ignored, so an action whose sound cannot be loaded still reads. The media
    // folder must be set beforehand, because ImportAudio gives up at once when it is empty.
    if (m_actionId == ActionPlayAudio)
        ImportAudio(m_data);
    return true;
}

bool CEventAction::ReadRecord(const CPropRecord& record)
{
    return ReadActionText(record.GetValue(), record.GetId());
}

// The converted sound is not copied; this action's own m_sound stays as it was until ImportAudio
// runs here.
void CEventAction::CopyFrom(const CEventAction& other)
{
    m_data = other.m_data;
    m_eventId = other.m_eventId;
    m_actionId = other.m_actionId;
    m_mediaFolder = other.m_mediaFolder;
}

QString CEventAction::MakeAudioPath(const QString& fileName) const
{
    // Only the file name is kept, so a full path from elsewhere still leads into the audio
    // sub-folder.
    return KesString(m_mediaFolder).AppendDir(StringTable::text(IDS_FOLDER_AUDIO)).AppendFile(KesString(fileName).GetFileName());
}

bool CEventAction::ImportAudio(const QString& fileName)
{
    CAudioClip clip;
    if (m_mediaFolder.isEmpty() || !clip.LoadAu(MakeAudioPath(fileName)))
        return false;
    // The sound buffer loads from a WAV file, so the clip passes through a temporary one that is
    // removed whether or not loading worked.
    const QString wav = KesFile::GetTempFileName(QDir::tempPath(), QStringLiteral("snd"), QStringLiteral("wav"));
    if (wav.isEmpty())
        return false;
    bool loaded = clip.SaveWav(wav) && m_sound.LoadFile(wav);
    if (loaded)
        m_sound.SetLength(clip.GetLength());
    QFile::remove(wav);
    return loaded;
}

// The list takes ownership and does not look for duplicates. An action must be added once only, or
// RemoveAll would delete it twice.
bool CEventActionList::AddAction(CEventAction* action)
{
    m_actions.append(action);
    return true;
}

bool CEventActionList::RemoveAction(CEventAction* action)
{
    if (!m_actions.removeOne(action))
        return false;
    delete action;
    return true;
}

void CEventActionList::RemoveAll()
{
    qDeleteAll(m_actions);
    m_actions.clear();
}

CEventAction* CEventActionList::FindFirst(int eventId) const
{
    for (CEventAction* a : m_actions)
        if (a->GetEventId() == eventId)
            return a;
    return nullptr;
}

QString ExtractQuotedString(QString& text)
{
    const int open = text.indexOf(QLatin1Char('"'));
    if (open < 0)
        return QString();
    // For the text a "b the opening quote is at 2 and no closing one exists, so close becomes 3
    // and "b is taken out.
    int close = text.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0)
        close = int(text.size()) - 1;
    const QString quoted = text.mid(open, close - open + 1);
    text.remove(open, close - open + 1);
    return quoted;
}

int ComboIndexToActionId(int comboIndex)
{
    // This table and the one in ActionIdToComboIndex are inverses and must change together: combo
    // index 6 gives action 1, and action 1 gives index 6.
    static const int map[] = {0, 3, 4, 5, 6, 7, 1, 2};
    return comboIndex >= 0 && comboIndex < 8 ? map[comboIndex] : -1;
}

int ActionIdToComboIndex(int actionId)
{
    static const int map[] = {0, 6, 7, 1, 2, 3, 4, 5};
    return actionId >= 0 && actionId < 8 ? map[actionId] : -1;
}

namespace {

// Returns false so that a check can show its message and fail in one expression.
bool refuse(int id, const QString& a1 = QString())
{
    Messages::box(id, MB_OK | MB_ICONEXCLAMATION, a1);
    return false;
}

// Counts runs of blanks, not words: "a  b c" has 2. A blank at either end counts too.
int countGaps(const QString& text)
{
    int gaps = 0;
    bool inGap = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (!inGap)
                ++gaps;
            inGap = true;
        } else {
            inGap = false;
        }
    }
    return gaps;
}

}

bool ValidateActionData(int comboIndex, const QString& data, int frameCount, const QString& animationFolder)
{
    switch (comboIndex) {
    case 0:
        return true;
    case 1: {
        if (data.isEmpty())
            return refuse(IDS_INVALID_FRAME_NUMBER);
        // Checking digits first refuses signs, which toInt would accept; toInt still catches
        // numbers too large for an int.
        for (QChar c : data)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return refuse(IDS_INVALID_FRAME_NUMBER);
        bool ok = false;
        const int frame = data.toInt(&ok);
        if (!ok || frame < 1 || frame > frameCount)
            return refuse(IDS_INVALID_FRAME_NUMBER);
        return true;
    }
    case 6:
        if (data.isEmpty())
            return refuse(IDS_EVENT_NAME_MISSING);
        for (QChar c : data) {
            if (c.isLetterOrNumber())
                continue;
            if (c == QLatin1Char(' '))
                return refuse(IDS_EVENT_NAME_SPACES);
            return refuse(IDS_EVENT_NAME_BAD_CHAR, QString(c));
        }
        return true;
    case 7: {
        const QString inFolder = KesString(animationFolder).AppendDir(StringTable::text(IDS_FOLDER_AUDIO)).AppendFile(data);
        // Either a path to an existing file or a name inside the animation's audio folder will do.
        if ((!data.isEmpty() && KesFile::IsFile(data)) || (!data.isEmpty() && KesFile::IsFile(inFolder)))
            return true;
        return refuse(IDS_INVALID_AUDIO_FILE);
    }
    case 2:
    case 3:
    case 4:
    case 5: {
        // From here the cases are the four link actions; combo index 4 is the named-frame one,
        // action 6.
        const QString text = data.toLower().trimmed();
        bool valid = true;
        static const char* const prefixes[] = {"http://", "ftp://", "file://", "gopher://"};
        // The scheme is sought anywhere in the text, since a quoted address begins with its quote.
        // A failure here does not stop the quote check, so both messages can appear.
        if (std::none_of(std::begin(prefixes), std::end(prefixes),
                         [&text](const char* p) { return text.contains(QLatin1String(p)); }))
            valid = refuse(IDS_INVALID_URL);
        if (text.count(QLatin1Char('"')) % 2 != 0)
            valid = refuse(IDS_UNBALANCED_QUOTES);
        if (!valid)
            return false;
        // Quoted parts are cut out so their blanks do not count as separators. The text was
        // trimmed before, so page.htm "my frame" leaves page.htm and one blank: one gap, as a
        // named frame needs. Each pass removes at least one quote, so the loop ends.
        QString rest = text;
        while (rest.contains(QLatin1Char('"')))
            ExtractQuotedString(rest);
        const int gaps = countGaps(rest);
        if (comboIndex == 4) {
            if (gaps > 1)
                return refuse(IDS_TOO_MANY_NAMED_FRAME_ARGUMENTS);
            if (gaps == 0)
                return refuse(IDS_NAMED_FRAME_MISSING);
            return true;
        }
        return gaps == 0 || refuse(IDS_TOO_MANY_ARGUMENTS);
    }
    default:
        return false;
    }
}
