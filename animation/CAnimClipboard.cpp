/*
 * Moves effects and objects between the document and the clipboard as blocks of bytes under a
 * format name. Copy prefers selected effects to selected objects, and Paste looks for the effect
 * format first in the same way. Pasted effects are rebuilt from their record text, given a free
 * name and frame range, and added through the task list. Pasted objects are created by the
 * document, after which their missing media files are fetched from the folder remembered at the
 * last copy. All clipboard access goes through the current ClipboardService, whose change counter
 * is shared by every service.
 */
#include "animation/CAnimClipboard.h"

#include "animation/CAnimAudio.h"
#include "animation/CAnimGraphic.h"
#include "animation/CAnimImageStrip.h"
#include "animation/CAnimObject.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CEffectTrack.h"
#include "animation/CPageTaskCreateEffect.h"
#include "animation/CPageTaskEditEffect.h"
#include "animation/CPropRecord.h"
#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QMimeData>

#include <memory>

namespace {

// "This effect will not fit on the current objects time line due to no
// available slot. Would you like Animator to auto calculate a slot ...?"
constexpr int IDS_EFFECT_AUTO_SLOT = 700;
constexpr int IDS_PASTED_MEDIA_MISSING = 9560;

ClipboardService* s_service = nullptr;

// Null when neither an object nor an effect is selected; PasteEffects then adds nothing, but still
// reports whether the data was complete.
CAnimObject* pasteTarget(CDocAnimator& document)
{
    if (CAnimObject* first = document.GetSelection().GetHead())
        return first;
    const QList<CEffect*>& effects = document.GetEffectSelection();
    return effects.isEmpty() ? nullptr : effects.first()->GetOwner();
}

// Makes room for an effect that found no free range by giving it the back
// part of the track's last effect. The last effect's change is a task of its
// own, so undoing the paste gives it its range back. False when there is no
// room to take.
bool takeRoomFromLast(CDocAnimator& document, CAnimObject& target, CEffectTrack& track, CEffect& pasted)
{
    CEffect* last = track.GetAt(track.GetCount() - 1);
    if (!last)
        return false;
    const int start = last->GetStartFrame();
    // The span is one less than the number of frames: 10 to 20 gives 10. An effect of one or two
    // frames is too short to share.
    const int span = last->GetEndFrame() - start;
    if (span <= 1)
        return false;
    const int own = pasted.GetEndFrame() - pasted.GetStartFrame();
    int lastEnd = 0;
    int first = 0;
    int end = 0;
    // When the pasted effect is about as long as the last one or longer, the two split the range
    // in half. With the last effect at 10 to 21 and a pasted span of 10, the last keeps 10 to 15
    // and the pasted one gets 16 to 21.
    if (span - own < 2) {
        lastEnd = start + span / 2;
        first = lastEnd + 1;
        end = first + span / 2;
    } else {
        // Otherwise the last effect is cut to the pasted one's span and the pasted one follows it
        // directly. With 10 to 30 and a pasted span of 5, the last keeps 10 to 15 and the pasted
        // one gets 16 to 20.
        lastEnd = start + own;
        first = lastEnd + 1;
        end = start + 2 * own;
    }
    // The new range must not run past the timeline. If nothing is left of it, the function returns
    // before any task has run, so the last effect keeps its range.
    end = std::min(end, document.GetTimeline().GetFrameCount());
    if (first < 1 || end < first)
        return false;
    // The new end goes into a clone, because the edit task takes both the old and the new state.
    std::unique_ptr<CEffect> shortened(last->Clone());
    shortened->SetEndFrame(lastEnd);
    document.GetTaskList().Execute(new CPageTaskEditEffect(target.GetId(), *last, *shortened));
    pasted.SetStartFrame(first);
    pasted.SetEndFrame(end);
    return true;
}

}

// --- the service ---

quint64 s_changes = 0;

ClipboardService& ClipboardService::current()
{
    static QtClipboardService qtService;
    static bool watching = false;
    // The signal is connected on the first call that finds a GUI application and no installed
    // service, and the flag keeps later calls from connecting it again, which would count each
    // change several times.
    if (!watching && !s_service && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        watching = true;
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            QObject::connect(clipboard, &QClipboard::dataChanged, [] { NotifyChanged(); });
    }
    return s_service ? *s_service : qtService;
}

void ClipboardService::install(ClipboardService* service)
{
    // Another service may hold other contents, so switching counts as a change and answers kept
    // from before are dropped.
    s_service = service;
    NotifyChanged();
}

quint64 ClipboardService::ChangeCount() { return s_changes; }
void ClipboardService::NotifyChanged() { ++s_changes; }

bool QtClipboardService::SetData(const QString& format, const QByteArray& data)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* mime = new QMimeData;
    mime->setData(CAnimClipboard::MimeTypeFor(format), data);
    // The clipboard takes ownership of the MIME data, so it is not deleted here.
    clipboard->setMimeData(mime);
    // The clipboard's own signal can count the same copy again. Compare counts for being
    // different, not for a step of one.
    NotifyChanged();
    return true;
}

bool QtClipboardService::HasFormat(const QString& format) const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    return mime && mime->hasFormat(CAnimClipboard::MimeTypeFor(format));
}

QByteArray QtClipboardService::Data(const QString& format) const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    // Without such data the array is empty, and ReadEffects refuses it because it cannot even read
    // the count.
    return mime ? mime->data(CAnimClipboard::MimeTypeFor(format)) : QByteArray();
}

namespace CAnimClipboard {

const char* const kObjectFormat = "Pivra Animator Object";
const char* const kEffectFormat = "Pivra Animator Effect";

QString MimeTypeFor(const QString& formatName)
{
    QString type = formatName.toLower();
    type.replace(QLatin1Char(' '), QLatin1Char('-'));
    return QStringLiteral("application/x-") + type;
}

// --- the effect format ---

QByteArray CopyEffects(const QList<CEffect*>& effects)
{
    struct Kept
    {
        int ownerId;
        int type;
        int index;
        QByteArray text;
    };
    // Gathered before anything is written, because the count comes first in the data and must not
    // include the effects skipped below.
    QList<Kept> kept;
    for (const CEffect* e : effects) {
        const CAnimObject* owner = e ? e->GetOwner() : nullptr;
        const CEffectTrack* track = owner ? owner->GetTracks().GetTrack(e->GetTypeId()) : nullptr;
        const int index = track ? track->IndexOf(e) : -1;
        if (index < 0)
            continue;
        CPropRecord record;
        e->WriteRecord(record);
        kept.append({owner->GetId(), e->GetTypeId(), index, record.GetValue().toUtf8()});
    }
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // QDataStream is big-endian unless told otherwise, so ReadEffects has to set the same order.
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(kept.size());
    for (const Kept& k : kept) {
        // The length counts UTF-8 bytes and the closing zero: the text "abc" is written as 4,
        // three bytes and a zero. The raw write adds no length of its own, as streaming the byte
        // array would.
        out << qint32(k.ownerId) << qint32(k.type) << qint32(k.index) << qint32(k.text.size() + 1);
        out.writeRawData(k.text.constData(), int(k.text.size()));
        out << qint8(0);
    }
    return data;
}

bool ReadEffects(const QByteArray& data, QList<EffectEntry>& entries)
{
    QDataStream in(data);
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 count = 0;
    in >> count;
    // A count too large for the data passes here; the loop then fails at the first entry that
    // cannot be read, with the earlier ones kept.
    if (in.status() != QDataStream::Ok || count < 0)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        qint32 owner = 0;
        qint32 type = 0;
        qint32 index = 0;
        qint32 length = 0;
        in >> owner >> type >> index >> length;
        // Checked before the buffer is allocated, so a false length cannot ask for more memory
        // than the data has bytes left. The least valid length is 1, an empty text with its
        // closing zero.
        if (in.status() != QDataStream::Ok || length < 1 || length > data.size() - in.device()->pos())
            return false;
        QByteArray bytes(length, '\0');
        if (in.readRawData(bytes.data(), length) != length)
            return false;
        bytes.chop(1);
        entries.append({owner, type, index, QString::fromUtf8(bytes)});
    }
    return true;
}

bool PasteEffects(CDocAnimator& document, const QByteArray& data)
{
    QList<EffectEntry> entries;
    // Incomplete data does not stop the paste: the entries that could be read are still added, and
    // only the return value tells.
    const bool complete = ReadEffects(data, entries);
    CAnimObject* target = pasteTarget(document);
    if (!target || !target->SupportsEffects())
        return complete;
    CAnimationTimeline& timeline = document.GetTimeline();
    for (const EffectEntry& entry : entries) {
        // This effect is destroyed at the end of its round, so nothing may hold on to it after the
        // task has been executed.
        std::unique_ptr<CEffect> effect(CEffect::Create(entry.type));
        CEffectTrack* track = target->GetTracks().GetTrack(entry.type);
        // An unknown type, a missing track or an unreadable text drops this entry alone and does
        // not change the result.
        if (!effect || !track || !effect->ReadRecord(CPropRecord(entry.type, entry.text)))
            continue;
        effect->SetOwner(target);
        QString name;
        const QString base = CEffectTrack::GetNameBase(effect->GetName());
        if (!track->GetUniqueName(name, &base))
            continue;
        effect->SetName(name);
        int first = effect->GetStartFrame();
        int last = effect->GetEndFrame();
        // The search begins with the effect's copied range and hands back the range to use in the
        // two variables.
        if (timeline.FindFreeEffectRange(*effect, first, last, false)) {
            effect->SetStartFrame(first);
            effect->SetEndFrame(last);
        } else if (Messages::box(IDS_EFFECT_AUTO_SLOT, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK
                   || !takeRoomFromLast(document, *target, *track, *effect)) {
            // Cancel, or a last effect that has no room to give, skips this effect only. The
            // question comes first, so nothing is shortened without an OK.
            continue;
        }
        // Executed inside the loop, so that the next entry's name and range are sought with this
        // effect already in place.
        document.GetTaskList().Execute(new CPageTaskCreateEffect(target->GetId(), *effect));
    }
    document.UpdateAllViews(UpdateHint::Selection, nullptr);
    return complete;
}

// --- the commands ---

bool CanCopy(CDocAnimator& document)
{
    return (document.GetSelection().CanCopy() || !document.GetEffectSelection().isEmpty()) && !document.IsBusy()
        && !document.IsPathEditMode();
}

bool CanCut(CDocAnimator& document)
{
    return document.IsOpen() && !document.IsBusy() && !document.IsPathEditMode()
        && (document.GetSelection().CanCut() || !document.GetEffectSelection().isEmpty());
}

bool CanPaste(CDocAnimator& document)
{
    if (!document.IsOpen() || document.IsBusy() || document.IsPathEditMode())
        return false;
    const CObjectList& selection = document.GetSelection();
    // One selected object at most, since effects need a single target; objects can also be pasted
    // with nothing selected.
    if (selection.GetCount() > 1)
        return false;
    const ClipboardService& clipboard = ClipboardService::current();
    if (clipboard.HasFormat(QLatin1String(kObjectFormat)))
        return true;
    const CAnimObject* only = selection.GetHead();
    return clipboard.HasFormat(QLatin1String(kEffectFormat)) && only && only->SupportsEffects();
}

namespace {
// What this program last put on the clipboard, and the folder of the
// animation it came from: objects pasted into another animation find their
// pictures and sounds there.
struct CopiedObjects
{
    // Compared with the clipboard's bytes on pasting, to tell whether they are still this
    // program's own copy.
    QByteArray data;
    QString folder;
};
CopiedObjects& lastCopy()
{
    static CopiedObjects copied;
    return copied;
}

// Empty for objects without a media file, which BringPastedMedia passes over.
QString mediaPathOf(const CAnimObject* object)
{
    if (const auto* graphic = dynamic_cast<const CAnimGraphic*>(object))
        return graphic->GetFilePath();
    if (const auto* strip = dynamic_cast<const CAnimImageStrip*>(object))
        return strip->GetFilePath();
    if (const auto* audio = dynamic_cast<const CAnimAudio*>(object))
        return audio->GetFilePath();
    return QString();
}

// The pasted objects' media files missing from this animation's folder are
// copied from the animation they were copied from, when that is known and
// has them; those still missing are named.
void BringPastedMedia(CDocAnimator& document, const QString& sourceFolder)
{
    const QString folder = KesString(document.GetFolder()).MakePathString();
    const QString from = sourceFolder.isEmpty() ? QString() : QString(KesString(sourceFolder).MakePathString());
    QStringList missing;
    // Works on the selection, so it has to run right after the paste, while the pasted objects are
    // the selected ones.
    for (CAnimObject* object : document.GetSelection()) {
        const QString path = mediaPathOf(object);
        if (path.isEmpty() || KesFile::IsFile(path))
            continue;
        // The part below the animation's folder: with the folder /new/ and the path
        // /new/audio/a.au it is audio/a.au, which is then looked for under the source folder.
        const QString relative = !folder.isEmpty() && path.startsWith(folder) ? path.mid(folder.size()) : QString();
        bool brought = false;
        if (!relative.isEmpty() && !from.isEmpty() && from != folder) {
            const QString source = KesString(from).AppendFile(relative);
            const QString into = KesString(path).GetPath();
            // A media folder that is a link leading out of the animation takes nothing.
            if (KesFile::IsFile(source) && !KesFile::LinkLeavesFolder(path, folder)
                && (KesFile::IsDirectory(into) || KesFile::CreateDir(into))
                && KesFile::CopyFile(source, path, false)) {
                // The object reads its file again, now that it is there.
                CPropRecordArray records;
                // Setting an object's own records again makes it load: a graphic loads its picture
                // after every set of records, and a sound loads because the record holds the bare
                // file name, not the stored path.
                object->GetPropRecords(records);
                object->SetPropRecords(records);
                object->InvalidateViews();
                brought = true;
            }
        }
        // Several objects can share a file, so each name is listed once.
        if (!brought && !missing.contains(KesString(path).GetFileName()))
            missing << KesString(path).GetFileName();
    }
    if (!missing.isEmpty())
        Messages::box(IDS_PASTED_MEDIA_MISSING, MB_OK | MB_ICONEXCLAMATION, missing.join(QStringLiteral(", ")));
}
}

bool Copy(CDocAnimator& document)
{
    ClipboardService& clipboard = ClipboardService::current();
    if (!document.GetEffectSelection().isEmpty())
        return clipboard.SetData(QLatin1String(kEffectFormat), CopyEffects(document.GetEffectSelection()));
    if (document.IsObjectSelected(document.GetStage()))
        document.DeselectObject(document.GetStage());
    // Counted after the stage was taken out, so a selection of the stage alone ends here and
    // leaves the clipboard as it was.
    if (document.GetSelection().GetCount() == 0)
        return false;
    const QByteArray objects = document.CopyObjects(document.GetSelection());
    if (!clipboard.SetData(QLatin1String(kObjectFormat), objects))
        return false;
    // Remembered only once the clipboard has accepted the data, so the folder belongs to bytes
    // that were really put there.
    lastCopy() = {objects, document.GetFolder()};
    return true;
}

bool Cut(CDocAnimator& document)
{
    // Nothing is deleted unless the copy succeeded; otherwise the selection would be lost.
    if (!Copy(document))
        return false;
    document.DeleteSelection();
    return true;
}

bool Paste(CDocAnimator& document)
{
    const ClipboardService& clipboard = ClipboardService::current();
    bool ok = false;
    if (clipboard.HasFormat(QLatin1String(kEffectFormat)))
        ok = PasteEffects(document, clipboard.Data(QLatin1String(kEffectFormat)));
    else if (clipboard.HasFormat(QLatin1String(kObjectFormat))) {
        const QByteArray objects = clipboard.Data(QLatin1String(kObjectFormat));
        ok = document.PasteObjects(objects, true);
        // Bytes that differ from the last copy came from elsewhere, for instance another running
        // animator. Their folder is unknown, so missing files can only be named.
        BringPastedMedia(document, objects == lastCopy().data ? lastCopy().folder : QString());
    } else
        return false;
    document.GetTimeline().GoToFrame(document.GetTimeline().GetCurrentFrame());
    return ok;
}

}
