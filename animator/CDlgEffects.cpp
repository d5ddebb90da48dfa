/*
 * Builds and runs the property dialogs of the timeline's effects. A base dialog holds name, first
 * and last frame, and each kind of effect adds its own rows and values. Data passes through the
 * dialog's members: LoadFrom copies an effect into them, OnInitDialog shows them, accept reads the
 * fields back and checks them, and StoreInto writes them to an effect. Accepting does not store
 * anything itself, so the caller has to use StoreInto afterwards. The overrides call the base
 * version first, so the shared values are handled before the special ones.
 */
#include "animator/CDlgEffects.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CEffectFade.h"
#include "animation/CEffectLayerChange.h"
#include "animation/CEffectRotate.h"
#include "animation/CEffectTrack.h"
#include "animation/CEffectZoom.h"
#include "animation/DocStringIds.h"
#include "animator/EditingIds.h"
#include "platform/MessageService.h"
#include "platform/ui/PropertySheet.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the rows common to all effects. Derived constructors append theirs to m_form, so those
// appear below the last frame. The fields stay unfilled until OnInitDialog, as the values are not
// loaded yet.
CDlgEffect::CDlgEffect(CAnimationTimeline& timeline, CEffect& effect, bool isNew, const QString& caption,
                       QWidget* parent)
    : QDialog(parent), m_timeline(timeline), m_effect(effect), m_new(isNew)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Effect"), this);
    m_form = new QFormLayout(group);
    layout->addWidget(group);
    m_nameEdit = new QLineEdit(group);
    m_nameEdit->setObjectName(QStringLiteral("name"));
    m_form->addRow(QStringLiteral("&Name:"), m_nameEdit);
    m_firstSpin = new UpDownEdit(group);
    m_firstSpin->edit()->setObjectName(QStringLiteral("first"));
    m_form->addRow(QStringLiteral("&First Frame:"), m_firstSpin);
    m_lastSpin = new UpDownEdit(group);
    m_lastSpin->edit()->setObjectName(QStringLiteral("last"));
    m_form->addRow(QStringLiteral("&Last Frame:"), m_lastSpin);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgEffect::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgEffect::reject);
}

QLineEdit* CDlgEffect::firstEdit() const { return m_firstSpin->edit(); }
QLineEdit* CDlgEffect::lastEdit() const { return m_lastSpin->edit(); }

// Adds a labelled number row and returns the inner edit, not the spinner, because the data
// exchange and selectField work on the edit. The form layout gives the spinner its final parent,
// which then owns it.
QLineEdit* CDlgEffect::addIntEdit(const QString& label, const char* name, int min, int max)
{
    auto* spin = new UpDownEdit(this);
    spin->setRange(min, max);
    spin->edit()->setObjectName(QString::fromLatin1(name));
    m_form->addRow(label, spin);
    return spin->edit();
}

void CDlgEffect::LoadFrom(const CEffect& values)
{
    m_name = values.GetName();
    m_first = values.GetStartFrame();
    m_last = values.GetEndFrame();
}

void CDlgEffect::StoreInto(CEffect& values) const
{
    values.SetName(m_name);
    values.SetStartFrame(m_first);
    values.SetEndFrame(m_last);
}

void CDlgEffect::OnInitDialog()
{
    // The spinners are held to the frames in which the owning object exists. An effect without an
    // owner keeps the range the spinners were built with.
    if (const CAnimObject* owner = m_effect.GetOwner()) {
        m_firstSpin->setRange(owner->GetFirstFrame(), owner->GetLastFrame());
        m_lastSpin->setRange(owner->GetFirstFrame(), owner->GetLastFrame());
    }
    DoDataExchange(false);
}

// Copies between members and fields, towards the members when save is true. The name is taken
// first, so it may already have changed when a frame number fails; the result then is false and
// accept stops.
bool CDlgEffect::DoDataExchange(bool save)
{
    if (save)
        m_name = m_nameEdit->text();
    else
        m_nameEdit->setText(m_name);
    // The whole int range is allowed here because accept judges the frames itself, through the
    // timeline, and can offer a free range instead.
    return PropertyPage::ExchangeInt(firstEdit(), m_first, save, INT_MIN, INT_MAX)
        && PropertyPage::ExchangeInt(lastEdit(), m_last, save, INT_MIN, INT_MAX);
}

void CDlgEffect::selectField(QLineEdit* edit)
{
    edit->selectAll();
    edit->setFocus();
}

// Returns true when the dialog may close. Dialogs without a smoothness field give no edit and
// pass.
bool CDlgEffect::checkSmoothness()
{
    QLineEdit* edit = smoothnessEdit();
    // The timeline's check gives the warning itself: one Enter on it is all
    // the user has to answer.
    if (!edit || CAnimationTimeline::CheckSmoothness(smoothness()))
        return true;
    selectField(edit);
    return false;
}

// Runs the checks in a fixed order: fields, the dialog's own check, name, frame range, smoothness.
// Each failure returns with the dialog still open, and QDialog::accept is reached only when all
// have passed.
void CDlgEffect::accept()
{
    if (!DoDataExchange(true) || !CheckBeforeName())
        return;
    // A name that is unchanged and not empty skips the track's check. A changed one is checked by
    // the track for this type of effect; without an owner or a track there is nothing to check
    // against and the name passes.
    if (m_name.isEmpty() || m_name != m_effect.GetName()) {
        const CAnimObject* owner = m_effect.GetOwner();
        const CEffectTrack* track = owner ? owner->GetTracks().GetTrack(m_effect.GetTypeId()) : nullptr;
        const int message = track ? track->CheckEffectName(m_name) : 0;
        if (message != 0) {
            Messages::box(message, MB_OK);
            selectField(m_nameEdit);
            return;
        }
    }
    // A range the timeline refuses is not final: on Yes the dialog looks for a free one, on any
    // other answer the user goes back to the first frame.
    if (m_timeline.CheckEffectRange(m_effect, m_first, m_last) != 0) {
        if (Messages::box(IDS_FRAMES_OUT_OF_RANGE, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            DoDataExchange(false);
            selectField(firstEdit());
            return;
        }
        // The search works on copies, so a failed search, or a result with first after last,
        // leaves the entered frames in the members.
        int first = m_first, last = m_last;
        if (!m_timeline.FindFreeEffectRange(m_effect, first, last, true) || first > last)
            return;
        m_first = first;
        m_last = last;
        // Shows the range that was found, since the smoothness check below can still keep the
        // dialog open.
        DoDataExchange(false);
    }
    if (!checkSmoothness())
        return;
    QDialog::accept();
}

// --- Fade ---

CDlgEffectFade::CDlgEffectFade(CAnimationTimeline& timeline, CEffect& effect, bool isNew, QWidget* parent)
    : CDlgEffect(timeline, effect, isNew, QStringLiteral("Fade"), parent)
{
    m_in = new QRadioButton(QStringLiteral("&In"), this);
    m_out = new QRadioButton(QStringLiteral("O&ut"), this);
    m_in->setObjectName(QStringLiteral("fadeIn"));
    m_out->setObjectName(QStringLiteral("fadeOut"));
    auto* group = new QButtonGroup(this);
    group->addButton(m_in);
    group->addButton(m_out);
    m_form->addRow(QString(), m_in);
    m_form->addRow(QString(), m_out);
    m_smoothEdit = addIntEdit(QStringLiteral("&Smoothness %:"), "smoothness", 1, 100);
}

// The cast is unchecked, so the effect passed in must really be a fade; the same holds for
// StoreInto and for the other dialogs' pairs.
void CDlgEffectFade::LoadFrom(const CEffect& values)
{
    CDlgEffect::LoadFrom(values);
    const auto& fade = static_cast<const CEffectFade&>(values);
    m_direction = fade.IsFadeOut() ? 1 : 0;
    m_smoothness = fade.GetSmoothness();
}

void CDlgEffectFade::StoreInto(CEffect& values) const
{
    CDlgEffect::StoreInto(values);
    auto& fade = static_cast<CEffectFade&>(values);
    fade.SetFadeOut(m_direction == 1);
    fade.SetSmoothness(m_smoothness);
}

bool CDlgEffectFade::DoDataExchange(bool save)
{
    if (!CDlgEffect::DoDataExchange(save))
        return false;
    // m_direction is 1 for out and 0 for in. The button group is exclusive, so checking one button
    // clears the other.
    if (save)
        m_direction = m_out->isChecked() ? 1 : 0;
    else
        (m_direction == 1 ? m_out : m_in)->setChecked(true);
    // The spinner offers 1 to 100, but the exchange takes the whole int range and leaves the
    // verdict to checkSmoothness, which accept calls last.
    return PropertyPage::ExchangeInt(m_smoothEdit, m_smoothness, save, INT_MIN, INT_MAX);
}

// --- Layer Change ---

CDlgEffectLayerChange::CDlgEffectLayerChange(CAnimationTimeline& timeline, CEffect& effect, bool isNew,
                                             CDocAnimator& document, QWidget* parent)
    : CDlgEffect(timeline, effect, isNew, QStringLiteral("Layer Change"), parent), m_document(document)
{
    m_target = new QComboBox(this);
    m_target->setEditable(true);
    m_target->setInsertPolicy(QComboBox::NoInsert);
    m_target->setObjectName(QStringLiteral("target"));
    m_form->addRow(QStringLiteral("&Insert Above Object:"), m_target);
}

void CDlgEffectLayerChange::LoadFrom(const CEffect& values)
{
    CDlgEffect::LoadFrom(values);
    m_insertAbove = static_cast<const CEffectLayerChange&>(values).GetTargetName();
    const CAnimObject* owner = m_effect.GetOwner();
    m_target->clear();
    // Offers the objects the effect's owner can be placed above: not the owner itself, no audio
    // and no paths. IsInsertTargetListed uses the same conditions, and the two must stay alike, or
    // a listed name would be refused on OK.
    for (const CAnimObject* o : m_document.GetLayerList())
        if (o != owner && o->GetClassId() != CAnimObject::ClassAudio && !o->IsPathClass())
            m_target->addItem(o->GetName());
}

// Stores the object's own spelling when the name is listed: "ball" typed for an object called
// "Ball" is stored as "Ball". An unlisted name is stored as typed.
void CDlgEffectLayerChange::StoreInto(CEffect& values) const
{
    CDlgEffect::StoreInto(values);
    QString listed;
    IsInsertTargetListed(m_insertAbove, &listed);
    static_cast<CEffectLayerChange&>(values).SetTargetName(listed.isEmpty() ? m_insertAbove : listed);
}

bool CDlgEffectLayerChange::DoDataExchange(bool save)
{
    if (!CDlgEffect::DoDataExchange(save))
        return false;
    if (save) {
        m_insertAbove = m_target->currentText();
        return true;
    }
    // A name is matched whole: a prefix would quietly pick another object.
    const int index = m_insertAbove.isEmpty() ? 0 : m_target->findText(m_insertAbove, Qt::MatchFixedString);
    // An empty name gives index 0 and so selects the first object; with an empty list, 0 is not
    // below the count and the text stays empty. A name that is not found gives -1 and is shown as
    // typed, so the user can see and correct it.
    if (index >= 0 && index < m_target->count())
        m_target->setCurrentIndex(index);
    else
        m_target->setEditText(m_insertAbove);
    return true;
}

// Ignores case, as the combo box search does. With names that differ only in case the first in the
// layer list wins. The spelling is written only on a match, so the caller's string is otherwise
// untouched.
bool CDlgEffectLayerChange::IsInsertTargetListed(const QString& name, QString* listed) const
{
    const CAnimObject* owner = m_effect.GetOwner();
    for (const CAnimObject* o : m_document.GetLayerList())
        if (o != owner && o->GetClassId() != CAnimObject::ClassAudio && !o->IsPathClass()
            && o->GetName().compare(name, Qt::CaseInsensitive) == 0) {
            if (listed)
                *listed = o->GetName();
            return true;
        }
    return false;
}

// Called by accept once the fields are read and before the name is checked, so a missing target is
// reported first.
bool CDlgEffectLayerChange::CheckBeforeName()
{
    if (IsInsertTargetListed(m_insertAbove))
        return true;
    Messages::box(IDS_TARGET_NOT_FOUND, MB_OK, m_insertAbove);
    m_target->setFocus();
    return false;
}

// --- Rotate ---

CDlgEffectSpan::CDlgEffectSpan(CAnimationTimeline& timeline, CEffect& effect, bool isNew, const QString& caption,
                               const Span& span, QWidget* parent)
    : CDlgEffect(timeline, effect, isNew, caption, parent), m_low(span.low), m_high(span.high)
{
    m_fromEdit = addIntEdit(span.fromLabel, span.fromName, span.low, span.high);
    m_toEdit = addIntEdit(span.toLabel, span.toName, span.low, span.high);
    m_smoothEdit = addIntEdit(QStringLiteral("&Smoothness %:"), "smoothness", 1, 100);
}

// The exchange stops at the first field that fails, in the order shown on the form. From and to
// are held to the span's limits, 0 to 360 for Rotate and 0 to 1000 for Zoom.
bool CDlgEffectSpan::DoDataExchange(bool save)
{
    return CDlgEffect::DoDataExchange(save) && PropertyPage::ExchangeInt(m_fromEdit, m_from, save, m_low, m_high)
        && PropertyPage::ExchangeInt(m_toEdit, m_to, save, m_low, m_high)
        && PropertyPage::ExchangeInt(m_smoothEdit, m_smoothness, save, INT_MIN, INT_MAX);
}

// With 360 allowed beside 0, a full turn can be entered as 0 to 360.
CDlgEffectRotate::CDlgEffectRotate(CAnimationTimeline& timeline, CEffect& effect, bool isNew, QWidget* parent)
    : CDlgEffectSpan(timeline, effect, isNew, QStringLiteral("Rotate"),
                     {QStringLiteral("S&tarting Degree:"), "fromAngle", QStringLiteral("&Ending Degree:"), "toAngle", 0, 360},
                     parent)
{
    auto* tip = new QLabel(
        QStringLiteral("Tip: Set the starting degree greater than the ending degree to rotate in a counter clockwise direction."),
        this);
    tip->setWordWrap(true);
    m_form->addRow(tip);
}

// The angles go into the from and to members shared with Zoom, which the span's exchange shows and
// reads.
void CDlgEffectRotate::LoadFrom(const CEffect& values)
{
    CDlgEffect::LoadFrom(values);
    const auto& r = static_cast<const CEffectRotate&>(values);
    m_from = r.GetFromAngle();
    m_to = r.GetToAngle();
    m_smoothness = r.GetSmoothness();
}

void CDlgEffectRotate::StoreInto(CEffect& values) const
{
    CDlgEffect::StoreInto(values);
    auto& r = static_cast<CEffectRotate&>(values);
    // Both angles are passed on in the order entered. 270 to 90 is not swapped, because the order
    // carries the direction of the turn, as the tip tells the user.
    r.SetAngles(m_from, m_to);
    r.SetSmoothness(m_smoothness);
}

// --- Hide ---

CDlgEffectHide::CDlgEffectHide(CAnimationTimeline& timeline, CEffect& effect, bool isNew, QWidget* parent)
    : CDlgEffect(timeline, effect, isNew, QStringLiteral("Hide"), parent)
{
}

// --- Zoom ---

// A zoom may start or end at 0 %: the object shrinks to nothing at its centre.
CDlgEffectZoom::CDlgEffectZoom(CAnimationTimeline& timeline, CEffect& effect, bool isNew, QWidget* parent)
    : CDlgEffectSpan(timeline, effect, isNew, QStringLiteral("Zoom"),
                     {QStringLiteral("S&tarting:"), "fromPercent", QStringLiteral("&Ending:"), "toPercent", 0, 1000}, parent)
{
}

void CDlgEffectZoom::LoadFrom(const CEffect& values)
{
    CDlgEffect::LoadFrom(values);
    const auto& z = static_cast<const CEffectZoom&>(values);
    m_from = z.GetFromPercent();
    m_to = z.GetToPercent();
    m_smoothness = z.GetSmoothness();
}

void CDlgEffectZoom::StoreInto(CEffect& values) const
{
    CDlgEffect::StoreInto(values);
    auto& z = static_cast<CEffectZoom&>(values);
    // The order is kept here too: 100 to 0 shrinks the object, 0 to 100 lets it grow.
    z.SetPercents(m_from, m_to);
    z.SetSmoothness(m_smoothness);
}

