/*
 * Carries out a property edit from the sheet to the undo list. Edit fills a set of values from the
 * object, lets the installed runner show and change them, then builds the old and new record sets
 * on a scratch object, so that the real one's properties change only through the task. A rename
 * also retargets the layer changes that name the object. The steps share the document's task list
 * and media importer: the tasks are joined into one undo step, and imported files are kept on
 * success or taken back on failure.
 */
#include "animation/CObjectSheet.h"

#include "animation/CAnimGraphic.h"
#include "animation/CAnimImageStrip.h"
#include "animation/CAnimObjectStore.h"
#include "animation/CAnimStage.h"
#include "animation/CAnimText.h"
#include "animation/CAnimAudio.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffectLayerChange.h"
#include "animation/CEffectTrack.h"
#include "animation/CMediaImporter.h"
#include "animation/CPageTaskEditEffect.h"
#include "animation/CPageTaskPropertySet.h"
#include "animation/PropIds.h"
#include "platform/gdi/ColorText.h"
#include "platform/gdi/KesFont.h"

#include <QFile>

#include <memory>

namespace {
// Holds a plain pointer that is not owned. The installer must keep the runner alive while it is
// installed; without one, Edit returns false.
CObjectSheetRunner* g_runner = nullptr;

QString number(int n) { return QString::number(n); }
}

CObjectSheetRunner* CObjectSheetRunner::current() { return g_runner; }
void CObjectSheetRunner::install(CObjectSheetRunner* runner) { g_runner = runner; }

void CObjectPropertyEdit::CopyActions(const CEventActionList& from, CEventActionList& to)
{
    // The target is emptied before the source is read, so the two must be different lists. The
    // actions are copied one by one, which lets the sheet change its own without touching the
    // object's.
    to.RemoveAll();
    for (const CEventAction* a : from) {
        auto* copy = new CEventAction;
        copy->CopyFrom(*a);
        to.AddAction(copy);
    }
}

void CObjectPropertyEdit::FillValues(CAnimObject& object, CObjectSheetValues& v)
{
    v.classId = object.GetClassId();
    v.name = object.GetName();
    v.first = object.GetFirstFrame();
    v.last = object.GetLastFrame();
    if (CDocAnimator* d = object.GetDocument())
        v.mediaFolder = d->GetFolder();
    CopyActions(object.GetEventActions(), v.events);
    // The casts below are unchecked and rely on the class id matching the object's real type.
    switch (v.classId) {
    case CAnimObject::ClassStage: {
        auto& s = static_cast<CAnimStage&>(object);
        v.file = s.GetBackgroundPath();
        v.color = s.GetBackgroundColor();
        v.width = s.GetWidth();
        v.height = s.GetHeight();
        // The index is 0 for clip, 2 for center and 1 for any other style. EditedRecords maps
        // these back to the record texts 1, 3 and 2, so the two places must change together.
        v.styleIndex = s.GetDrawStyle() == CAnimStage::StyleClip ? 0 : s.GetDrawStyle() == CAnimStage::StyleCenter ? 2 : 1;
        if (CDocAnimator* d = object.GetDocument()) {
            const CAnimationTimeline& t = d->GetTimeline();
            v.frameCount = t.GetFrameCount();
            v.frameRate = t.GetFrameRate();
            v.loop = t.IsLoop();
            v.autostart = t.IsAutostart();
            v.appletColor = t.GetAppletColor();
            v.appletTextColor = t.GetAppletTextColor();
            v.appletText = t.GetAppletText();
        }
        break;
    }
    case CAnimObject::ClassText: {
        auto& t = static_cast<CAnimText&>(object);
        v.fontText = KesFont::LogFontToCString(t.GetFont());
        v.textColor = t.GetTextColor();
        v.fillColor = t.GetFillColor();
        v.transparent = t.IsTransparent();
        v.text = t.GetText();
        break;
    }
    case CAnimObject::ClassGraphic: {
        auto& g = static_cast<CAnimGraphic&>(object);
        v.file = g.GetFilePath();
        v.tile = g.GetDrawStyle() != CAnimGraphic::StyleSizeToGraphic;
        break;
    }
    case CAnimObject::ClassImageStrip: {
        auto& s = static_cast<CAnimImageStrip&>(object);
        v.file = s.GetFilePath();
        v.cells = s.GetCellCount();
        v.columns = s.GetColumns();
        v.rows = s.GetRows();
        v.speed = s.GetSpeed();
        v.backward = s.GetDirection() != 1;
        break;
    }
    case CAnimObject::ClassAudio:
        v.file = static_cast<CAnimAudio&>(object).GetFilePath();
        break;
    default:
        break;
    }
}

void CObjectPropertyEdit::EditedRecords(const CObjectSheetValues& v, CPropRecordArray& r)
{
    r.DeleteAll();
    if (v.classId == CAnimObject::ClassStage) {
        r.Add(PropId::Width, number(v.width));
        r.Add(PropId::Height, number(v.height));
        r.Add(PropId::MediaFile, v.file);
        r.Add(PropId::FillColor, ColorToRecordText(v.color));
        // The record's numbers: 1 clip, 3 center, anything else tile.
        r.Add(PropId::DrawStyle, v.styleIndex == 0 ? QStringLiteral("1") : v.styleIndex == 2 ? QStringLiteral("3")
                                                                                             : QStringLiteral("2"));
        // The stage gets no name or frame range here. Its frame count, rate, loop, autostart and
        // applet values are not in this array either; Edit writes them to separate animation
        // records.
        return;
    }
    r.Add(PropId::Name, v.name);
    r.Add(PropId::FirstFrame, number(v.first));
    r.Add(PropId::LastFrame, number(v.last));
    switch (v.classId) {
    case CAnimObject::ClassText:
        r.Add(PropId::Text, v.text);
        r.Add(PropId::Font, v.fontText);
        r.Add(PropId::FillColor, ColorToRecordText(v.fillColor));
        r.Add(PropId::TextColor, ColorToRecordText(v.textColor));
        r.Add(PropId::Transparent, number(int(v.transparent)));
        break;
    case CAnimObject::ClassGraphic:
        r.Add(PropId::MediaFile, v.file);
        r.Add(PropId::DrawStyle, v.tile ? QStringLiteral("2") : QStringLiteral("4"));
        break;
    case CAnimObject::ClassImageStrip:
        r.Add(PropId::MediaFile, v.file);
        r.Add(PropId::CellCount, number(v.cells));
        r.Add(PropId::Rows, number(v.rows));
        r.Add(PropId::Columns, number(v.columns));
        r.Add(PropId::CellsPerSecond, number(v.speed));
        r.Add(PropId::PlayDirection, v.backward ? QStringLiteral("2") : QStringLiteral("1"));
        break;
    case CAnimObject::ClassAudio:
        r.Add(PropId::MediaFile, v.file);
        break;
    default:
        break;
    }
}

void CObjectPropertyEdit::RemoveImported(const CObjectSheetValues& values)
{
    for (const QString& path : values.importedFiles)
        QFile::remove(path);
}

void CObjectPropertyEdit::RetargetLayerChanges(CDocAnimator& document, const CAnimObject& renamed,
                                               const QString& oldName, const QString& newName, bool recordTask)
{
    // Layer changes find their target by name without regard to case.
    for (CAnimObject* other : document.GetLayerList()) {
        if (other == &renamed)
            continue;
        // Matches are gathered first, so the track is not being walked while tasks run on its
        // effects.
        QList<CEffectLayerChange*> retarget;
        for (CEffect* e : other->GetTracks().GetTrackAt(CEffect::TrackLayerChange)) {
            auto* change = static_cast<CEffectLayerChange*>(e);
            if (change->GetTargetName().compare(oldName, Qt::CaseInsensitive) == 0)
                retarget << change;
        }
        for (CEffectLayerChange* change : retarget) {
            CPropRecord before, after;
            change->WriteRecord(before);
            const QString target = change->GetTargetName();
            // The new name is set just long enough to write the second record, then put back. The
            // effect is thus in its old state when the task runs, and the task itself makes the
            // change from one record to the other.
            change->SetTargetName(newName);
            change->WriteRecord(after);
            change->SetTargetName(target);
            document.GetTaskList().Execute(new CPageTaskEditEffect(other->GetId(), before, after), true, true,
                                           recordTask);
        }
    }
}

bool CObjectPropertyEdit::Edit(CAnimObject& object, int startPage, bool recordTask)
{
    CDocAnimator* document = object.GetDocument();
    CObjectSheetRunner* runner = CObjectSheetRunner::current();
    if (!document || !runner || object.IsPathClass())
        return false;
    CObjectSheetValues values;
    values.startPage = startPage;
    FillValues(object, values);
    // What the sheet imports stays only when the edit is made.
    CMediaImporter& importer = document->GetMediaImporter();
    const int imports = importer.ImportMark();
    // The values are captured by reference, so a later call sees the files the sheet added to the
    // list while it ran, not the list as it was here. Each failing return after this point has to
    // call it.
    const auto takeBack = [&] {
        importer.TakeBackImports(imports);
        RemoveImported(values);
    };
    if (!runner->RunSheet(object, values)) {
        takeBack();
        return false;
    }
    const bool stage = object.GetClassId() == CAnimObject::ClassStage;
    // Everything this edit records (effects cut to a new range, layer changes
    // following a new name, the properties) is one step for Undo.
    CAnimTaskList& tasks = document->GetTaskList();
    // The number of finished tasks before the edit marks where its undo step begins. If it is 4
    // here and 7 at the end, JoinLast gets 3.
    const int doneBefore = tasks.GetDoneCount();
    // Effects are fitted only when the range differs from the object's current one. This happens
    // before the old records are captured, so those describe the state right before the property
    // task. A result of 2 abandons the edit.
    if (!stage && (values.first != object.GetFirstFrame() || values.last != object.GetLastFrame())
        && document->GetTimeline().FitEffectsToObjectRange(object, values.first, values.last) == 2) {
        takeBack();
        return false;
    }

    CPageTaskPropertySet::Records old = CPageTaskPropertySet::Capture(*document, object.GetId(), stage);
    if (!old.classRecords) {
        takeBack();
        return false;
    }
    // The edit is tried out on a temporary object of the same class and rectangle, with id -1. Its
    // setters take in the sheet's values, and reading its records back gives the new set in the
    // same form as the object's own.
    std::unique_ptr<CAnimObject> scratch(
        CAnimObjectStore::CreateObjectOfClass(object.GetClassId(), -1, object.GetRect(), object.GetMediaImporter()));
    if (!scratch) {
        takeBack();
        return false;
    }
    scratch->SetClassId(object.GetClassId());
    scratch->SetDocument(document);
    auto* text = object.GetClassId() == CAnimObject::ClassText ? static_cast<CAnimText*>(scratch.get()) : nullptr;
    if (text)
        text->SetKeepSize(true);
    // The old records go in first because the edited ones cover just what the sheet shows;
    // whatever else the class stores is carried over from here. A text object has its size locked
    // meanwhile, so that loading its old text does not refit it.
    scratch->SetPropRecords(*old.classRecords);
    if (text) {
        auto& before = static_cast<CAnimText&>(object);
        // Only a new text or font fits the object to its text; other edits keep its size.
        text->SetKeepSize(values.text == before.GetText() && values.fontText == KesFont::LogFontToCString(before.GetFont()));
    }
    // These go on top of the old records, and for a text object the size lock set above decides
    // whether the size may change now.
    CPropRecordArray edited;
    EditedRecords(values, edited);
    scratch->SetPropRecords(edited);
    CopyActions(values.events, scratch->GetEventActions());

    CPageTaskPropertySet::Records now;
    now.classRecords = std::make_unique<CPropRecordArray>();
    scratch->GetPropRecords(*now.classRecords);
    // Old and new sets have to cover the same groups: where the object has no events, the old
    // event records are dropped too.
    if (object.SupportsEvents()) {
        now.eventRecords = std::make_unique<CPropRecordArray>();
        scratch->GetEventRecords(*now.eventRecords);
    } else {
        old.eventRecords.reset();
    }
    const QString oldName = object.GetName();
    // The name is taken from the scratch object rather than from the sheet's values, so it is the
    // one that object accepted. It must be read before the object is destroyed below.
    const QString newName = scratch->GetName();
    scratch->SetDocument(nullptr);
    scratch.reset();

    if (stage) {
        // A timeline without a document plays the same part for the animation settings: the old
        // records are loaded first, so settings the sheet does not offer survive. Capture must
        // have supplied animation records for the stage.
        CAnimationTimeline settings(nullptr);
        settings.SetPropRecords(*old.animationRecords);
        settings.SetFrameCount(values.frameCount);
        settings.SetFrameRate(values.frameRate);
        settings.SetLoop(values.loop);
        settings.SetAutostart(values.autostart);
        settings.SetAppletColor(values.appletColor);
        settings.SetAppletTextColor(values.appletTextColor);
        settings.SetAppletText(values.appletText);
        now.animationRecords = std::make_unique<CPropRecordArray>();
        settings.GetPropRecords(*now.animationRecords);
        // The new set lists the timeline events that remain: with events on frames 5, 10 and 20
        // and frame 10 dropped, it holds those of 5 and 20. With nothing dropped, the old set is
        // discarded, so the task carries no timeline events in either direction.
        if (!values.droppedEventFrames.isEmpty()) {
            now.timelineEvents = std::make_unique<CPropRecordArray>();
            for (const CTimelineEvent* e : document->GetTimeline().GetEvents())
                if (!values.droppedEventFrames.contains(e->GetFrame())) {
                    auto* record = new CPropRecord;
                    e->WriteRecord(*record);
                    now.timelineEvents->Add(record);
                }
        } else {
            old.timelineEvents.reset();
        }
    }
    // This comparison is case-sensitive, so changing "ball" to "Ball" also updates the layer
    // changes, although they would still find their target.
    if (newName != oldName)
        RetargetLayerChanges(*document, object, oldName, newName, recordTask);
    tasks.Execute(new CPageTaskPropertySet(object.GetId(), std::move(now), std::move(old)), true, true, recordTask);
    // Must follow the last Execute, or the property change would be left out of the joined step.
    tasks.JoinLast(tasks.GetDoneCount() - doneBefore);
    // The edit can no longer fail here, so the files imported since the mark may stay.
    importer.KeepImports(imports);
    return true;
}
