/*
 * Drives a path edit from the first drawing or the opening of an existing effect to OK, Cancel or
 * Close. The public fields mirror the controls through UpdateData, the stage path holds the shape,
 * and m_working holds the effect as last applied, while m_initial keeps the state to return to.
 * StartNewPath or ShowPathEffect fills these, ApplyPath carries each change into the effect, and
 * FinishPathEdit removes the provisional state before it enters the result in the main task list.
 * The followed object is kept as an id, so the methods look it up again and must handle null.
 */
#include "animator/CDlgPath.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimPath.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffectEditing.h"
#include "animation/CEffectTrack.h"
#include "animation/CPageTaskCreateEffect.h"
#include "animation/CPageTaskDeleteEffect.h"
#include "animation/CPageTaskEditEffect.h"
#include "animation/DocStringIds.h"
#include "animator/AnimatorIds.h"
#include "animator/CAnimatorApp.h"
#include "animator/CMainFrame.h"
#include "animator/CStageTool.h"
#include "animator/StageIds.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/CommandRouter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {

CMainFrame* mainFrame()
{
    CAnimatorApp* app = CAnimatorApp::instance();
    return app ? app->mainFrame() : nullptr;
}

// Executing the command lets the main window follow the change of tool; without a main window only
// the shared tool state changes.
void selectTool()
{
    CStageTool::State().currentTool = CStageTool::IdSelect;
    if (CMainFrame* frame = mainFrame())
        frame->router()->execute(ID_TOOL_SELECT);
}

// Any type that is neither freehand nor ellipse counts as a polyline, so the result is always one
// of the three kinds that Begin can use as an index.
int kindForType(int type)
{
    switch (type) {
    case CEffect::TypeFreehandPath: return CAnimPath::KindFreehand;
    case CEffect::TypeEllipsePath: return CAnimPath::KindEllipse;
    default: return CAnimPath::KindPolyline;
    }
}

int captionForKind(int kind)
{
    switch (kind) {
    case CAnimPath::KindFreehand: return IDS_PATH_FREEHAND_CAPTION;
    case CAnimPath::KindEllipse: return IDS_PATH_ELLIPSE_CAPTION;
    default: return IDS_PATH_POLYLINE_CAPTION;
    }
}

}

// The document is the dialog's one owner: it has no parent object that
// would delete it too, and stays with the main window as its transient.
CDlgPath::CDlgPath(CDocAnimator& document, QWidget* mainWindow) : QDialog(nullptr), m_doc(document)
{
    setWindowTitle(tr("Path"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* nameGroup = new QGroupBox(tr("&Name"), this);
    auto* nameLayout = new QHBoxLayout(nameGroup);
    m_nameEdit = new QLineEdit(nameGroup);
    nameLayout->addWidget(m_nameEdit);
    layout->addWidget(nameGroup);

    auto* frames = new QGroupBox(tr("Frames"), this);
    auto* framesLayout = new QGridLayout(frames);
    m_firstEdit = new QSpinBox(frames);
    m_lastEdit = new QSpinBox(frames);
    auto* firstLabel = new QLabel(tr("&First:"), frames);
    firstLabel->setBuddy(m_firstEdit);
    auto* lastLabel = new QLabel(tr("&Last:"), frames);
    lastLabel->setBuddy(m_lastEdit);
    framesLayout->addWidget(firstLabel, 0, 0);
    framesLayout->addWidget(m_firstEdit, 0, 1);
    framesLayout->addWidget(lastLabel, 1, 0);
    framesLayout->addWidget(m_lastEdit, 1, 1);
    layout->addWidget(frames);

    m_directionGroup = new QGroupBox(tr("Direction"), this);
    auto* directionLayout = new QVBoxLayout(m_directionGroup);
    m_clockwise = new QRadioButton(tr("Cloc&kwise"), m_directionGroup);
    m_counter = new QRadioButton(tr("Co&unter-clockwise"), m_directionGroup);
    directionLayout->addWidget(m_clockwise);
    directionLayout->addWidget(m_counter);
    layout->addWidget(m_directionGroup);
    m_smoothBox = new QCheckBox(tr("&Smooth"), this);
    m_smoothBox->hide();

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(tr("OK"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_reverse = new QPushButton(tr("&Reverse"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_reverse);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_reverse, &QPushButton::clicked, this, [this] { OnReverse(); });
    // clicked comes only from the user: setChecked in UpdateData does not emit it, so showing the
    // fields does not start an edit through OnDirection.
    connect(m_clockwise, &QRadioButton::clicked, this, [this] { OnDirection(); });
    connect(m_counter, &QRadioButton::clicked, this, [this] { OnDirection(); });

    const int frameCount = m_doc.GetTimeline().GetFrameCount();
    m_firstEdit->setRange(1, frameCount);
    m_lastEdit->setRange(1, frameCount);
    // The fields are still 0 here, below the range of 1 just set, so this call lowers both spin
    // minimums to 0. StartNewPath and ShowPathEffect set the object's own range before they show
    // their values.
    UpdateData(false);
    m_initialized = true;
    // Near the main window's top-right corner.
    if (mainWindow) {
        // Asking for the id makes Qt create the native window; before that windowHandle() is null
        // and the transient parent could not be set.
        winId();
        if (windowHandle() && mainWindow->windowHandle())
            windowHandle()->setTransientParent(mainWindow->windowHandle());
        // The size must be settled before width() is used. With a main window whose right edge is
        // at 1919 and top at 0, a dialog 300 wide goes to x = 1919 - 20 - 300 = 1599, y = 20.
        adjustSize();
        const QRect main = mainWindow->frameGeometry();
        move(main.right() - 20 - width(), main.top() + 20);
    }
}

CDlgPath::~CDlgPath() = default;

CPathDialogLink* CDlgPath::Create(CDocAnimator& document)
{
    return new CDlgPath(document, mainFrame());
}

// Gives null also when the document's link is some other class than this dialog.
CDlgPath* CDlgPath::Of(CDocAnimator& document)
{
    return dynamic_cast<CDlgPath*>(document.GetPathDialog());
}

CAnimPath* CDlgPath::Path() const { return dynamic_cast<CAnimPath*>(m_doc.GetEditPath()); }

CAnimObject* CDlgPath::GetFollowedObject() const
{
    // -1 stands for no followed object. An id whose object is gone is looked up each time, so
    // callers get null instead of a stale pointer.
    return m_followedId < 0 ? nullptr : m_doc.GetLayerList().FindObjectById(m_followedId);
}

bool CDlgPath::IsDrawingPolyline() const
{
    return m_doc.IsPathEditMode() && CStageTool::State().currentTool == CStageTool::IdPolyline;
}

bool CDlgPath::IsEditing() const { return m_followedId >= 0 && m_doc.IsPathEditMode(); }

void CDlgPath::UpdateData(bool save)
{
    if (save) {
        m_name = m_nameEdit->text();
        m_first = m_firstEdit->value();
        m_last = m_lastEdit->value();
        m_direction = m_counter->isChecked() ? 1 : 0;
        m_smooth = m_smoothBox->isChecked();
        return;
    }
    m_nameEdit->setText(m_name);
    // Values outside the spin ranges are shown as they are, so a range the
    // check refuses is still seen.
    for (auto [spin, value] : {std::pair{m_firstEdit, m_first}, std::pair{m_lastEdit, m_last}}) {
        // setValue clamps to the range, so the range has to grow first. For an object of frames 10
        // to 40 and a last frame of 55 the maximum becomes 55; it stays so until the next
        // setRange.
        if (value < spin->minimum())
            spin->setMinimum(value);
        if (value > spin->maximum())
            spin->setMaximum(value);
        spin->setValue(value);
    }
    (m_direction == 1 ? m_counter : m_clockwise)->setChecked(true);
    m_smoothBox->setChecked(m_smooth);
}

void CDlgPath::SelectField(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QSpinBox*>(field))
        spin->selectAll();
    field->setFocus();
}

// --- starting ---

void CDlgPath::StartNewPath(CAnimObject& owner, std::unique_ptr<CEffectPath> effect)
{
    // The effect is only a source of values: what is needed is copied into the fields and
    // m_working, and the object is destroyed when this method returns.
    if (!effect)
        return;
    m_name = effect->GetName();
    m_first = effect->GetStartFrame();
    m_last = effect->GetEndFrame();
    m_firstEdit->setRange(owner.GetFirstFrame(), owner.GetLastFrame());
    m_lastEdit->setRange(owner.GetFirstFrame(), owner.GetLastFrame());
    m_working.CopyFrom(*effect);
    m_working.SetOwner(&owner);
    // Until the path is drawn the effect is in no track: its name checks as new.
    m_working.SetName(QString());
    UpdateData(false);
    SetTargetObject(&owner);
    if (!m_doc.IsPathEditMode())
        m_doc.SetPathEditMode(true);
    // Begin comes last: it clears the direction and smooth fields, and it takes the followed
    // object from the head of the selection in place of the id set by SetTargetObject. The owner
    // therefore has to be that head.
    Begin(kindForType(effect->GetTypeId()));
}

void CDlgPath::SetTargetObject(CAnimObject* object)
{
    m_followedId = object ? object->GetId() : -1;
    // m_drawingNew makes ApplyPath find a start angle and place the owner when it creates the
    // effect. m_effectCreated makes FinishPathEdit treat the effect in the track as temporary.
    m_drawingNew = true;
    m_effectCreated = true;
    m_lastName.clear();
    m_lastFirst = m_lastLast = 0;
}

void CDlgPath::Begin(int kind)
{
    m_kind = kind;
    setWindowTitle(StringTable::text(captionForKind(kind)));
    // Both arrays are indexed by the kind, so their order has to match the values of KindFreehand,
    // KindEllipse and KindPolyline.
    static const int kTools[] = {CStageTool::IdFreehand, CStageTool::IdEllipse, CStageTool::IdPolyline};
    static const int kPrompts[] = {IDS_PATH_FREEHAND_PROMPT, IDS_PATH_ELLIPSE_PROMPT, IDS_PATH_POLYLINE_PROMPT};
    CStageTool::State().currentTool = kTools[kind];
    SetEllipseLayout(kind == CAnimPath::KindEllipse, true);
    if (CMainFrame* frame = mainFrame())
        frame->statusBar()->showMessage(StringTable::text(kPrompts[kind]));
    CAnimObject* followed = m_doc.GetSelection().GetHead();
    m_followedId = followed ? followed->GetId() : -1;
    if (CStageTool* tool = CStageTool::FindTool(kTools[kind]))
        tool->SetFollowedObject(followed);
    if (followed) {
        followed->SetGhost(true);
        m_doc.UpdateAllViews(UpdateHint::ObjectChanged, followed);
    }
}

void CDlgPath::SetEllipseLayout(bool ellipse, bool reset)
{
    // An ellipse is turned round with the direction radios and the other kinds with Reverse, so
    // just one of the two shows. With `reset` the direction goes back to clockwise; ShowPathEffect
    // passes false because it has already set the direction to show.
    m_expanded = ellipse;
    m_directionGroup->setVisible(ellipse);
    m_directionGroup->setEnabled(ellipse);
    m_reverse->setVisible(!ellipse);
    m_smoothBox->hide();
    if (reset) {
        m_direction = 0;
        m_smooth = 0;
        UpdateData(false);
    }
    adjustSize();
}

void CDlgPath::BeginEffectEdit(CAnimObject* object, CEffect* effect)
{
    auto* pe = dynamic_cast<CEffectPath*>(effect);
    // While m_applying is set, ApplyPath is itself changing the effect, and a notice that comes
    // back here must not start or reload an edit.
    if (!object || !pe || m_applying)
        return;
    if (IsEditing() && object->GetId() == m_followedId) {
        EffectChanged(object, effect);
        return;
    }
    CEffectEditing::BeginPathEffectEdit(*object, *pe, *this);
}

void CDlgPath::ShowPathEffect(CAnimObject& object, CEffectPath& pe, const QString& name, bool reverse, int first,
                              int last, bool smooth)
{
    const int kind = kindForType(pe.GetTypeId());
    m_name = name;
    m_direction = reverse ? 1 : 0;
    m_first = first;
    m_last = last;
    m_smooth = smooth;
    m_firstEdit->setRange(object.GetFirstFrame(), object.GetLastFrame());
    m_lastEdit->setRange(object.GetFirstFrame(), object.GetLastFrame());
    m_followedId = object.GetId();
    m_working.CopyFrom(pe);
    m_working.SetOwner(&object);
    // m_initial stays as it is through the later steps, while m_working moves on with each of
    // them. The difference is what FinishPathEdit takes back on Cancel.
    m_initial.CopyFrom(pe);
    m_initial.SetOwner(&object);
    m_drawingNew = false;
    m_effectCreated = false;
    // Remembering the shown values as already checked keeps an unforced check from raising a
    // message about values the user has not touched.
    m_lastName = m_name;
    m_lastFirst = m_first;
    m_lastLast = m_last;
    m_kind = kind;
    SetEllipseLayout(kind == CAnimPath::KindEllipse, false);
    setWindowTitle(StringTable::text(captionForKind(kind)));
    UpdateData(false);
    // During playback the frame is left alone, since a jump would disturb the running animation.
    if (!m_doc.GetTimeline().IsPlaying())
        m_doc.GetTimeline().GoToFrame(pe.GetStartFrame());
    CStageTool::State().currentTool = CStageTool::IdSelect;
    show();
}

void CDlgPath::EffectChanged(CAnimObject*, CEffect* effect)
{
    auto* pe = dynamic_cast<CEffectPath*>(effect);
    CAnimPath* path = Path();
    if (!pe || !path || m_applying)
        return;
    // Undo or Redo in the path list: the stage path and the fields follow.
    path->LoadFromEffect(*pe);
    // The stage path now equals the effect it was loaded from, so it holds no change of its own.
    path->SetChanged(false);
    m_working.CopyFrom(*pe);
    m_name = pe->GetName();
    m_first = pe->GetStartFrame();
    m_last = pe->GetEndFrame();
    // The effect stores the direction the other way round from the dialog: clockwise is 0 in
    // m_direction and 1 in the effect. BuildEffect makes the same swap when writing, so 0 is
    // stored as 1 and read back as 0.
    m_direction = pe->GetDirection() == 0 ? 1 : 0;
    UpdateData(false);
    m_doc.UpdateAllViews(UpdateHint::NewAnimation, nullptr);
}

// --- the path becomes the effect ---

void CDlgPath::BuildEffect(CEffectPath& e, bool newAngle) const
{
    // Takes the fields as they stand and checks nothing; callers read the controls with
    // UpdateData(true) first. The shape is filled in before the start angle or the path length,
    // which are worked out from it.
    CAnimPath* path = Path();
    CAnimObject* followed = GetFollowedObject();
    e.SetName(m_name);
    e.SetOwner(followed);
    if (path)
        path->FillEffect(e);
    if (e.IsEllipse()) {
        e.SetDirection(m_direction == 0 ? 1 : 0);
        // A new drawing has its start angle worked out from the finished ellipse. Later edits
        // carry over the angle in m_working, so a change of name or frames does not shift the
        // start.
        e.SetStartAngle(newAngle ? e.FindEllipseStartAngle() : m_working.GetStartAngle());
    } else {
        e.UpdatePathLength();
    }
    e.SetStartFrame(m_first);
    e.SetEndFrame(m_last);
    e.SetSmooth(m_smooth);
}

void CDlgPath::ApplyPath(bool record, bool create)
{
    CAnimObject* followed = GetFollowedObject();
    if (!Path() || !followed)
        return;
    m_applying = true;
    UpdateData(true);
    CEffectPath p(m_working.GetTypeId());
    const bool newDrawing = create && m_drawingNew;
    BuildEffect(p, newDrawing);
    UpdateData(false);
    if (newDrawing)
        p.PlaceOwnerAtStart();
    CAnimTaskList& list = m_doc.GetTaskList();
    if (create) {
        list.Execute(new CPageTaskCreateEffect(followed->GetId(), p), true, true, false);
        // The working copy is taken from the effect now in the track, where the name finds it, and
        // from the local one otherwise. FinishPathEdit later looks the temporary effect up by the
        // name in m_working.
        if (const CEffect* made = followed->GetTracks().GetTrackAt(CEffect::TrackPath).FindEffect(p.GetName()))
            m_working.CopyFrom(*made);
        else
            m_working.CopyFrom(p);
        m_initial.CopyFrom(p);
    } else {
        // The task needs m_working as the state before and `p` as the state after, so m_working is
        // brought up to date only afterwards. Without `record` the working copy moves on and no
        // task is entered.
        if (record)
            list.Execute(new CPageTaskEditEffect(followed->GetId(), m_working, p), true, true, true);
        m_working.CopyFrom(p);
    }
    m_working.SetOwner(followed);
    m_applying = false;
    m_doc.GetTimeline().GoToFrame(m_doc.GetTimeline().GetCurrentFrame());
}

void CDlgPath::OnEllipseDragEnd()
{
    CAnimObject* followed = GetFollowedObject();
    if (!followed)
        return;
    m_working.SetOwner(followed);
    // ApplyPath without `create` keeps the angle of m_working, so the angle of the drop point has
    // to be put there first. The object is then placed at that start, on the ellipse, even if it
    // was dropped beside it.
    m_working.SetStartAngle(m_working.FindEllipseStartAngle());
    ApplyPath(true, false);
    m_working.SetOwner(followed);
    m_working.PlaceOwnerAtStart();
}

// --- checks ---

bool CDlgPath::ValidateName(bool force)
{
    // An unforced check reports a bad name once: if a click on a direction radio shows the
    // message, a second click with the same name fails silently. OK forces the check, so there the
    // message always appears.
    const bool changed = m_name != m_lastName || force;
    m_lastName = m_name;
    // The effect's own name would be found in its track and refused as a duplicate, so an
    // unchanged name passes before the track is asked. An empty name does not take this way out.
    if (m_name == m_working.GetName() && !m_name.isEmpty())
        return true;
    CAnimObject* followed = GetFollowedObject();
    const int message = followed ? followed->GetTracks().GetTrackAt(CEffect::TrackPath).CheckEffectName(m_name) : 0;
    if (message == 0)
        return true;
    if (!changed)
        return false;
    Messages::box(message, MB_OK | MB_ICONEXCLAMATION);
    SelectField(m_nameEdit);
    return false;
}

bool CDlgPath::CheckFrames(bool force)
{
    // As with the name, the same bad range is asked about once unless forced.
    const bool changed = m_first != m_lastFirst || m_last != m_lastLast || force;
    m_lastFirst = m_first;
    m_lastLast = m_last;
    const CAnimationTimeline& t = m_doc.GetTimeline();
    if (t.CheckEffectRange(m_working, m_first, m_last) == 0)
        return true;
    if (!changed)
        return false;
    if (Messages::box(IDS_FRAMES_OUT_OF_RANGE, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // The search works on copies, so the fields change only when a free range is found. If
        // none is found the check fails and the typed frames stay.
        int first = m_first;
        int last = m_last;
        if (!t.FindFreeEffectRange(m_working, first, last, true))
            return false;
        m_first = first;
        m_last = last;
        UpdateData(false);
        return true;
    }
    SelectField(m_firstEdit);
    return false;
}

// --- ending ---

void CDlgPath::FinishPathEdit(bool ok)
{
    CAnimObject* followed = GetFollowedObject();
    if (!followed)
        return;
    // Without a stage path there is nothing to build or take back, so only the mode and the ghost
    // display end.
    if (!Path()) {
        LeavePathEdit();
        followed->SetGhost(false);
        m_doc.UpdateAllViews(UpdateHint::ObjectChanged, followed);
        return;
    }
    // The result is built before DeleteEditPath because BuildEffect reads the shape from the stage
    // path. The frames and name come from the fields, which OnOK has checked.
    CEffectPath final(m_working.GetTypeId());
    if (ok)
        BuildEffect(final, false);
    m_doc.DeleteEditPath();
    m_doc.GetTimeline().GoToFrame(m_doc.GetTimeline().GetCurrentFrame());
    CAnimTaskList& pathList = m_doc.GetPathTaskList();
    const int id = followed->GetId();
    // In both cases the path list first restores the object to its state before the edit, and only
    // then does OK enter one task in the main list. That way undoing this one task leads back to
    // the state before the edit.
    if (m_effectCreated) {
        // The effect made for the drawing goes; OK makes it anew in one
        // task of the main list.
        if (const CEffect* temp = followed->GetTracks().GetTrackAt(CEffect::TrackPath).FindEffect(m_working.GetName()))
            pathList.Execute(new CPageTaskDeleteEffect(id, {temp}), true, true, false);
        if (ok)
            m_doc.GetMainTaskList().Execute(new CPageTaskCreateEffect(id, final), true, true, true);
    } else {
        // If an effect of frames 5 to 20 was changed in several steps to 8 to 25, this puts back 5
        // to 20, and the main task then goes from 5 to 20 straight to 8 to 25.
        pathList.Execute(new CPageTaskEditEffect(id, m_working, m_initial), true, false, false);
        if (ok)
            m_doc.GetMainTaskList().Execute(new CPageTaskEditEffect(id, m_initial, final), true, true, true);
    }
    followed->SetGhost(false);
    // This has to come last, as it empties the path list used above.
    LeavePathEdit();
}

void CDlgPath::LeavePathEdit()
{
    // The steps of the edit cannot be undone one by one once it has ended.
    m_doc.GetPathTaskList().RemoveAll();
    if (m_doc.IsPathEditMode())
        m_doc.SetPathEditMode(false, true);
}

void CDlgPath::ClearFields()
{
    m_name.clear();
    m_first = m_last = 0;
    // The id is reset last, after the stage path is gone; from then on IsEditing is false and
    // GetFollowedObject gives null. Direction and smooth are not cleared here: the next start sets
    // them.
    m_effectCreated = false;
    m_doc.DeleteEditPath();
    UpdateData(false);
    m_followedId = -1;
    m_kind = -1;
}

void CDlgPath::OnOK()
{
    UpdateData(true);
    // The name is checked first, and the frames only when it passes, so the user gets one message
    // at a time. Up to here nothing has been changed, and a refusal leaves the edit running.
    if (!ValidateName(true) || !CheckFrames(true))
        return;
    CAnimObject* followed = GetFollowedObject();
    // While m_closing is set a nested call of Close returns at once. Otherwise it would clear the
    // fields and the followed id halfway, and the object could not be selected again below. It
    // also keeps hideEvent from setting the tool.
    m_closing = true;
    FinishPathEdit(true);
    m_doc.DeselectAllObjects();
    m_doc.UpdateAllViews(UpdateHint::NewAnimation, nullptr);
    // Looked up again by id, since the tasks run by FinishPathEdit come between.
    if ((followed = GetFollowedObject()))
        m_doc.SelectObject(followed);
    m_doc.UpdateAllViews(UpdateHint::RedrawOn, nullptr);
    CStageTool::State().currentTool = CStageTool::IdSelect;
    ClearFields();
    hide();
    m_closing = false;
}

void CDlgPath::OnCancel()
{
    m_closing = true;
    // The fields are neither read nor checked, so Cancel works with a bad name or range in the
    // controls.
    FinishPathEdit(false);
    m_doc.DeselectAllObjects();
    if (CAnimObject* followed = GetFollowedObject()) {
        followed->SetGhost(false);
        m_doc.SelectObject(followed);
    }
    m_doc.UpdateAllViews(UpdateHint::NewAnimation, nullptr);
    selectTool();
    ClearFields();
    hide();
    m_closing = false;
}

void CDlgPath::Close()
{
    if (m_closing)
        return;
    m_closing = true;
    if (CAnimObject* followed = GetFollowedObject())
        followed->SetGhost(false);
    // A path edit that ends without OK leaves the object as it was: a
    // drawing's temporary effect goes, an edited effect returns.
    if (m_followedId >= 0 && m_doc.IsPathEditMode())
        FinishPathEdit(false);
    // This also runs when no object is followed, so the path list is emptied and the mode ended in
    // that case too.
    LeavePathEdit();
    ClearFields();
    hide();
    m_closing = false;
}

void CDlgPath::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    // A hide from outside OnOK, OnCancel and Close must not leave a drawing tool active. Those
    // three set m_closing and see to the tool themselves or leave it as it is.
    if (m_initialized && !m_closing)
        CStageTool::State().currentTool = CStageTool::IdSelect;
}

// --- buttons ---

void CDlgPath::OnReverse()
{
    CAnimPath* path = Path();
    CAnimObject* followed = GetFollowedObject();
    if (!path || !followed)
        return;
    UpdateData(true);
    // The stage path is reversed before the checks, so the button works even when the name or
    // frames are bad; the part after the checks then brings the effect in line.
    path->ReversePoints();
    if (ValidateName(false) && CheckFrames(false)) {
        ApplyPath(true, false);
        return;
    }
    // With fields that cannot be applied, only the order of the points is recorded: A, B, C
    // becomes C, B, A, while the effect keeps its last good name and range.
    CEffectPath copy(m_working.GetTypeId());
    copy.CopyFrom(m_working);
    QList<CPoint> points = m_working.GetDrawnPoints();
    std::reverse(points.begin(), points.end());
    copy.SetDrawnPoints(points);
    copy.UpdatePathLength();
    // Set again after the points and length are renewed, so that the reversal leaves the end frame
    // as it was.
    copy.SetEndFrame(m_working.GetEndFrame());
    m_doc.GetTaskList().Execute(new CPageTaskEditEffect(followed->GetId(), m_working, copy), true, true, true);
    m_working.CopyFrom(copy);
    m_doc.GetTimeline().GoToFrame(m_doc.GetTimeline().GetCurrentFrame());
}

void CDlgPath::OnDirection()
{
    if (!Path() || !GetFollowedObject())
        return;
    // If a check fails the radio keeps the new choice but the effect does not change yet; OK reads
    // the radio again and applies it once the fields are good.
    UpdateData(true);
    if (ValidateName(false) && CheckFrames(false)) {
        m_working.SetDirection(m_direction == 0 ? 1 : 0);
        ApplyPath(true, false);
    }
}
