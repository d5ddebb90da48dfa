/*
 * Turns a click on a list cell into an edit of one member of an object, and the finished edit into
 * a call of StoreValue. ListPrepareHelper asks the row's target which helper the member needs,
 * then either fills a helper window for the list to show or runs a dialog at once. A shown helper
 * ends in ListCommitHelper or ListDropHelper, while a dialog run at once stores its value itself.
 * Both ways pass text through the list's helper widgets, and both must pair the opened hint sent
 * to the document's views with one closed hint.
 */
#include "objecteditor/CPpgEdit.h"

#include "controls/KesControlInterfaces.h"
#include "editor/CDlgColorDialog.h"
#include "editor/CDlgFileDialog.h"
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/EditorModal.h"
#include "objecteditor/CDlgActionParams.h"
#include "objecteditor/CDlgContentFile.h"
#include "objecteditor/CPshEdit.h"
#include "platform/ui/KesFontDlg.h"
#include "objecteditor/ObjectEditorIds.h"
#include "platform/KesString.h"
#include "platform/StringTable.h"
#include "platform/com/FontObject.h"
#include "platform/gdi/KesFont.h"
#include "platform/MessageService.h"
#include "platform/imaging/KesAccusoft.h"
#include "platform/media/KesAudio.h"
#include "platform/media/KesWave.h"
#include "project/CDocPage.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/UpdateHints.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

// --- CPpgEdit ---

CPpgEdit::CPpgEdit(CPshEdit* sheet, const QString& title) : m_pSheet(sheet), m_title(title), m_noSelection(new QLabel(this))
{
    m_noSelection->setAlignment(Qt::AlignCenter);
    m_noSelection->setWordWrap(true);
    m_noSelection->hide();
}

// The text is fetched from the sheet at each call, so a changed reason shows the next time.
// Raising the label puts it above the page's other child widgets, which would otherwise cover it.
void CPpgEdit::showNoSelection(bool on)
{
    m_noSelection->setText(m_pSheet ? m_pSheet->noSelectionText() : QString());
    m_noSelection->setGeometry(rect());
    m_noSelection->setVisible(on);
    if (on)
        m_noSelection->raise();
}

void CPpgEdit::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_noSelection->setGeometry(rect());
}

void CPpgEdit::becomeCommandPage()
{
    if (CEditorApp* app = CEditorApp::instance())
        if (CMainFrame* frame = app->mainFrame())
            frame->SetCommandPage(this, this);
}

// Commands are routed here before the object is loaded, and the caption is updated last, when the
// page already shows the current object.
void CPpgEdit::OnSetActive()
{
    becomeCommandPage();
    LoadFromObject();
    if (m_pSheet)
        m_pSheet->UpdateCaption(this);
}

void CPpgEdit::OnKillActive() { SaveToObject(); }

// --- rows ---

int CListItemData::GetTargetPaletteIndex() const
{
    auto* obj = dynamic_cast<CDrawObj*>(m_target.get());
    // -9 stands for a row whose target is gone or is no drawing object. It must stay apart from
    // the indexes real targets return, such as -7 and -8 of the pseudo objects.
    return obj ? obj->GetPaletteIndex() : -9;
}

// A list without a menu ignores the click entirely, selection included. Otherwise the open helper
// is closed with its value kept before the base class handles the click, so the edit ends while
// its row is still the current one.
void CWndEditList::OnRightButton(QMouseEvent* e)
{
    if (!m_nSpeedMenu)
        return;
    HideCurrentHelper(true);
    KesListCtrl::OnRightButton(e);
    if (CEditorApp* app = CEditorApp::instance())
        if (CMainFrame* frame = app->mainFrame())
            frame->ShowSpeedMenu(m_nSpeedMenu, e->globalPosition().toPoint());
}

// --- CPpgEditListCtrl ---

CPpgEditListCtrl::CPpgEditListCtrl(CPshEdit* sheet, const QString& title) : CPpgEdit(sheet, title) {}

CDrawObj* CPpgEditListCtrl::currentDrawObject() const { return dynamic_cast<CDrawObj*>(currentObject()); }

CDocPage* CPpgEditListCtrl::pageDocument() const
{
    CDrawObj* obj = currentDrawObject();
    return obj ? obj->GetPage() : nullptr;
}

QWidget* CPpgEditListCtrl::centreWindow() const { return sheet() ? sheet()->window() : nullptr; }

bool CPpgEditListCtrl::IsTrueText(const QString& text)
{
    return text.compare(StringTable::text(IDS_TRUE), Qt::CaseInsensitive) == 0;
}

// Returns 0 for false, 1 for true and 2 for anything else, so "Reverse" and an empty cell both
// give 2. ListPrepareHelper uses the result as an index into its three check states, so the range
// must not grow without that table.
int CPpgEditListCtrl::ParseTriState(const QString& text)
{
    if (text.compare(StringTable::text(IDS_FALSE), Qt::CaseInsensitive) == 0)
        return 0;
    return IsTrueText(text) ? 1 : 2;
}

// When this is false the cell gets a helper window first, and the dialog opens only from the
// helper's button.
bool CPpgEditListCtrl::CanOpenDialogNow() const
{
    if (m_bEditValue)
        return false;
    CEditorApp* app = CEditorApp::instance();
    return app && app->options().m_bQuickHelpers != 0;
}

void CPpgEditListCtrl::sendHelperOpened()
{
    CDocPage* doc = pageDocument();
    if (!doc)
        return;
    // A second opening before the first edit ended keeps one lock.
    if (!m_bHintOpen)
        doc->UpdateAllViews(nullptr, UpdateHint::HelperOpened);
    m_bHintOpen = true;
    // The page object is remembered instead of the document, because the current object may change
    // before the edit ends and the closing hint must reach the document that got the opening one.
    m_helperPage = ObjectRef(doc->pageObject());
}

void CPpgEditListCtrl::sendHelperClosed()
{
    if (!m_bHintOpen)
        return;
    // The flag and the reference are cleared before the views are told, so a nested call made
    // during the notice finds nothing left to close. If the page object was destroyed meanwhile,
    // the reference yields null and no hint is sent.
    m_bHintOpen = false;
    auto* page = dynamic_cast<CDrawObj*>(m_helperPage.get());
    m_helperPage = ObjectRef();
    if (CDocPage* doc = page ? page->GetPage() : nullptr)
        doc->UpdateAllViews(nullptr, UpdateHint::HelperClosed);
}

// The member's name is read from the cell left of the edited one, so column must be at least 1.
// The row's record decides whether that name is looked up as a method or as a property. Returns 0
// when the target is gone or does not know the member, and fills info only through the lookup.
int CPpgEditListCtrl::GetHelperKind(KesListCtrl& list, int row, int column, CPropInfo& info)
{
    auto* data = static_cast<CListItemData*>(list.GetItemData(row));
    const QString member = list.GetItemText(row, column - 1);
    CScriptObj* target = data ? data->m_target.get() : nullptr;
    if (!target)
        return 0;
    const bool found = data->m_bMethod ? target->GetMethodInfoByName(member, info)
                                       : target->GetPropertyInfoByName(member, info);
    const int kind = found ? info.m_helperKind : 0;
    if ((data->m_bMethod && kind == -1) || kind == 0)
        ResetEditState();
    return kind;
}

// Returns the kind of helper window the list should show, or -1 for none. -1 covers a refused
// column, an unknown kind and a dialog that has already run to its end here.
int CPpgEditListCtrl::ListPrepareHelper(KesListCtrl& list, int row, int column, const QString& cellText)
{
    if (!CanEditColumn(column))
        return -1;
    // Sent only after the column was accepted, so the early return above leaves no hint open.
    sendHelperOpened();
    CPropInfo info;
    const int kind = GetHelperKind(list, row, column, info);
    const QString text = KesString(cellText).Unquote();
    // Passwords have an edit field of their own. The dialog code must read and write the same
    // field chosen here, as the value is taken from it after the dialog.
    QLineEdit* helper = kind == KesListCtrl::Password ? list.passwordHelper() : list.editHelper();
    int result = -1;
    switch (kind) {
    case KesListCtrl::Edit:
    case KesListCtrl::NumberEdit:
    case KesListCtrl::NameEdit:
        helper->setText(text);
        result = kind;
        break;
    case KesListCtrl::DropList:
    case KesListCtrl::DropCombo: {
        QComboBox* box = kind == KesListCtrl::DropList ? list.dropListHelper() : list.dropComboHelper();
        box->clear();
        FillListHelper(row, column, box);
        result = kind;
        break;
    }
    case KesListCtrl::TwoChoice: {
        FillTwoChoiceHelper(list.GetItemText(row, column - 1), row, list.firstRadio(), list.secondRadio());
        // The first button is the fallback: a cell whose text matches neither label starts with
        // the first choice checked.
        const bool second = list.secondRadio()->text().compare(text, Qt::CaseInsensitive) == 0;
        (second ? list.secondRadio() : list.firstRadio())->setChecked(true);
        result = kind;
        break;
    }
    case KesListCtrl::Check:
        list.checkHelper()->setChecked(IsTrueText(text));
        result = kind;
        break;
    case KesListCtrl::TriCheck: {
        static const Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
        list.triCheckHelper()->setCheckState(states[ParseTriState(text)]);
        result = kind;
        break;
    }
    case KesListCtrl::FileEdit:
    case KesListCtrl::ColorEdit:
    case KesListCtrl::FontEdit:
    case KesListCtrl::DialogEdit:
    case KesListCtrl::ObjectsEdit:
    case KesListCtrl::TextEdit:
    case KesListCtrl::Password: {
        // A member with a property page opens that frame in place of a value dialog. When the
        // frame opens at once the result stays -1, and nothing is stored from here.
        if (info.m_hasPropertyPage) {
            helper->setText(text);
            if (CanOpenDialogNow())
                ShowPropertyFrame(list, row, column, info);
            else
                result = kind;
            break;
        }
        helper->setText(kind == KesListCtrl::TextEdit && usesValueTextForText() ? info.m_strValue
                        : kind == KesListCtrl::Password                         ? QString()
                                                                                : text);
        if (!CanOpenDialogNow()) {
            result = kind;
            break;
        }
        // The dialog opens at once over the cell, without a helper window.
        // While it is up, events run (the animator's notice may reload the
        // page): the value goes to the member's row as it is found afterwards,
        // and nowhere when the object has changed meanwhile.
        // The row is found again by its record and its member (the cell left
        // of the edited one); on the To Do List page column 0 names the
        // object, so the member alone would not find it. When the rows were
        // rebuilt, a member that only one row has still finds its row.
        const QString member = list.GetItemText(row, column - 1);
        // The record is kept only to compare addresses later. It is not read after the dialog,
        // because a reload may have deleted it.
        const KesListItemData* record = list.GetItemData(row);
        CScriptObj* before = currentObject();
        if (dispatchDialog(list, row, kind, info)) {
            int r = -1;
            if (row < list.GetItemCount() && list.GetItemData(row) == record && list.GetItemText(row, column - 1) == member) {
                r = row;
            } else {
                for (int i = 0; i < list.GetItemCount(); ++i)
                    if (list.GetItemText(i, column - 1).compare(member, Qt::CaseInsensitive) == 0) {
                        if (r >= 0) {
                            // A second match makes the member ambiguous, as when two objects on
                            // the To Do List page both have a row for the same method. The row
                            // goes back to -1 and the value is dropped, so it cannot land on the
                            // wrong object.
                            r = -1;
                            break;
                        }
                        r = i;
                    }
            }
            // StoreValue takes row and column by reference and may change them, so it is given
            // local copies.
            int c = column;
            if (r >= 0 && before && currentObject() == before)
                StoreValue(list, r, c, 0, helper->text());
        }
        ResetEditState();
        break;
    }
    default: break;
    }
    // Without a helper window no commit follows: the edit ends here.
    if (result < 0)
        sendHelperClosed();
    return result;
}

// Opens the dialog for one member and returns true when it was accepted and its value is in the
// helper. The tests on the member's id come before those on the kind, so a slide or font member
// gets its own dialog whatever kind it reports. A kind without a dialog returns false and leaves
// the helper as it was.
bool CPpgEditListCtrl::dispatchDialog(KesListCtrl& list, int row, int kind, const CPropInfo& info)
{
    const int id = info.m_id;
    if (id == ScriptIds::HowToHide || id == ScriptIds::HowToShow)
        return EditHowToDisplay(list, info.m_strName, id);
    if (id == ScriptIds::MoveAndSize)
        return EditMoveAndSize(list);
    if (id == ScriptIds::SlideTo)
        return EditSlideTo(list);
    if (id == kDispidFont || kind == KesListCtrl::FontEdit)
        return ChooseFont(list, row);
    if (id == kDispidForeColor || id == kDispidBackColor || kind == KesListCtrl::ColorEdit)
        return ChooseColor(list);
    switch (kind) {
    case KesListCtrl::FileEdit: return BrowseFile(list, row);
    case KesListCtrl::ObjectsEdit: return SelectObjects(list, row);
    case KesListCtrl::TextEdit: return EditText(list);
    case KesListCtrl::Password: return EnterPassword(list);
    default: return false;
    }
}

// Reads the value from whichever widget the current helper kind uses and hands it to StoreValue as
// text. Returns 1 when the value was stored, and 0 when it was refused or the kind has no helper.
int CPpgEditListCtrl::ListCommitHelper(KesListCtrl& list, int row, int column)
{
    // The hint is closed before storing, so the views are released even when StoreValue refuses
    // the value or the kind is unknown.
    sendHelperClosed();
    const int kind = list.currentHelperKind();
    QString value;
    qintptr itemData = 0;
    switch (kind) {
    case KesListCtrl::Edit:
    case KesListCtrl::FileEdit:
    case KesListCtrl::ColorEdit:
    case KesListCtrl::FontEdit:
    case KesListCtrl::NumberEdit:
    case KesListCtrl::NameEdit:
    case KesListCtrl::DialogEdit:
    case KesListCtrl::ObjectsEdit:
    case KesListCtrl::TextEdit: value = list.editHelper()->text(); break;
    case KesListCtrl::Password: value = list.passwordHelper()->text(); break;
    case KesListCtrl::TwoChoice:
        value = list.firstRadio()->isChecked() ? list.firstRadio()->text() : list.secondRadio()->text();
        break;
    case KesListCtrl::DropList:
    case KesListCtrl::DropCombo: {
        QComboBox* box = kind == KesListCtrl::DropList ? list.dropListHelper() : list.dropComboHelper();
        const int index = box->currentIndex();
        // Item data goes along only when the text is really that of the list item. In a combo with
        // item 2 selected and the text then altered by typing, the typed text is stored with item
        // data 0.
        if (index >= 0 && (kind == KesListCtrl::DropList || box->currentText() == box->itemText(index))) {
            value = box->itemText(index);
            itemData = box->itemData(index).value<qintptr>();
        } else if (kind == KesListCtrl::DropCombo) {
            value = box->currentText();
        }
        break;
    }
    case KesListCtrl::Check:
        value = StringTable::text(list.checkHelper()->isChecked() ? IDS_TRUE : IDS_FALSE);
        break;
    case KesListCtrl::TriCheck: {
        const Qt::CheckState s = list.triCheckHelper()->checkState();
        // The third state has a fixed word where the other two come from the string table.
        // ParseTriState reads it back as 2 because it matches neither of them.
        value = s == Qt::Checked ? StringTable::text(IDS_TRUE)
            : s == Qt::Unchecked ? StringTable::text(IDS_FALSE)
                                 : QStringLiteral("Reverse");
        break;
    }
    default: return 0;
    }
    int r = row;
    int c = column;
    return StoreValue(list, r, c, itemData, value) ? 1 : 0;
}

void CPpgEditListCtrl::ListDropHelper(KesListCtrl&, int, int) { sendHelperClosed(); }

// Runs the dialog for a helper window that is already open. The result is not needed: an accepted
// dialog closes the helper through the list, and a cancelled one leaves it open with its old text.
void CPpgEditListCtrl::ListHelperButton(KesListCtrl& list, int row, int column)
{
    CPropInfo info;
    // The qualified call takes this class's lookup even when a page overrides GetHelperKind, so
    // info describes the member as its target reports it.
    const int kind = CPpgEditListCtrl::GetHelperKind(list, row, column, info);
    if (info.m_hasPropertyPage)
        ShowPropertyFrame(list, row, column, info);
    else
        dispatchDialog(list, row, kind, info);
}

// Appends the member's named values to the row's helper window if that is a combo box. It does not
// empty the box first, so a caller filling it again must do so. A missing target or another kind
// of widget leaves everything unchanged.
void CPpgEditListCtrl::FillChoiceCombo(const QString& member, CListItemData& data)
{
    CScriptObj* target = data.m_target.get();
    auto* box = qobject_cast<QComboBox*>(data.m_pHelperWindow.data());
    if (!target || !box)
        return;
    CPropInfo info;
    if (target->GetPropertyInfoByName(member, info))
        for (const QString& name : std::as_const(info.m_valueNames))
            box->addItem(name);
}

// --- dialog helpers ---

namespace {
// A dialog helper's ending: the value goes into the helper, which closes keeping it.
bool finish(KesListCtrl& list, QLineEdit* helper, const QString& value)
{
    // The text must be set before the helper is hidden, since hiding with true keeps whatever the
    // field holds at that moment.
    helper->setText(value);
    list.HideCurrentHelper(true);
    return true;
}
// Colours are packed with red in the lowest byte, then green, then blue, so 0x0000FF is pure red.
// The function below packs the other way: red 255, green 128, blue 0 gives 0x0080FF.
QColor toQColor(quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
quint32 fromQColor(const QColor& c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }
}

bool CPpgEditListCtrl::ChooseColor(KesListCtrl& list)
{
    const QString text = list.editHelper()->text();
    // An empty cell starts the dialog at white.
    const quint32 initial = text.isEmpty() ? 0xFFFFFFu : KesListCtrl::StringToColor(text);
    CDlgColorDialog dialog(toQColor(initial), centreWindow());
    dialog.m_pCenterWnd = centreWindow();
    if (EditorModal::run(dialog) != QDialog::Accepted)
        return false;
    return finish(list, list.editHelper(), KesListCtrl::ColorToString(fromQColor(dialog.currentColor())));
}

// Returns the target's text colour, or -1 when it has no such property. The mask limits a real
// colour to 24 bits, so it can never be mistaken for -1.
int CPpgEditListCtrl::GetFontColor(KesListCtrl& list, int row)
{
    auto* data = static_cast<CListItemData*>(list.GetItemData(row));
    CScriptObj* target = data ? data->m_target.get() : nullptr;
    CPropInfo info;
    if (!target || !target->GetPropertyInfo(kDispidForeColor, info))
        return -1;
    return int(info.m_strValue.toLongLong() & 0xFFFFFF);
}

bool CPpgEditListCtrl::ChooseFont(KesListCtrl& list, int row)
{
    // The cell shows a font as "Arial, 12, bold"; the dialog edits a logical font.
    FontDesc desc;
    desc.faceName = QStringLiteral("Arial");
    // Sizes here count ten-thousandths of a point, so 12 points are 120000. These starting values
    // are set before the cell's text is read over them.
    desc.size = 12 * 10000;
    CFontDispatch::textToDesc(list.editHelper()->text(), &desc);
    KesLogFont font;
    font.faceName = desc.faceName;
    // Adding 5000 rounds to whole points before the division cuts off the rest: 97500, which is
    // 9.75 points, becomes 10.
    font.height = KesFont::HeightFromPoints(int((desc.size + 5000) / 10000));
    font.weight = desc.weight;
    font.italic = desc.italic;
    font.underline = desc.underline;
    font.strikeOut = desc.strikethrough;
    font.charSet = desc.charset;
    KesFontDlg dialog(font, centreWindow());
    QStringList faces;
    for (int id = IDS_FONT_FIRST; id <= IDS_FONT_LAST; ++id)
        faces << StringTable::text(id);
    dialog.TheseFonts(faces);
    // Without a text colour property the dialog gets no colour, and none is written back below.
    const int colour = GetFontColor(list, row);
    if (colour != -1)
        dialog.SetColor(quint32(colour));
    CentreDialogOn(&dialog, centreWindow());
    if (EditorModal::run(dialog) != QDialog::Accepted)
        return false;
    // The colour belongs to another member than the font, so it goes through SetFontColor and only
    // when it was really changed. The font itself returns through the helper.
    if (colour != -1 && dialog.colorUsed() && dialog.color() != quint32(colour))
        SetFontColor(dialog.color());
    const KesLogFont chosen = dialog.logFont();
    desc.faceName = chosen.faceName;
    // Converts pixels at 96 per inch back to points: a height of 16 gives 12 points and is kept as
    // 120000. The absolute value is needed because a logical font may carry its height as a
    // negative number.
    desc.size = qint64(qRound(std::abs(chosen.height) * 72.0 / 96.0)) * 10000;
    desc.weight = quint16(chosen.weight);
    desc.italic = chosen.italic;
    desc.underline = chosen.underline;
    desc.strikethrough = chosen.strikeOut;
    return finish(list, list.editHelper(), CFontDispatch::descToText(desc));
}

namespace {
// A value dialog started from the helper's text; on OK its value goes back into the helper.
bool runValueDialog(KesListCtrl& list, CDlgValueBase& dialog, QWidget* centre, QLineEdit* helper)
{
    // The helper's text becomes the dialog's starting value, except for the password field, whose
    // dialog starts without it.
    if (helper != list.passwordHelper())
        dialog.m_strValue = helper->text();
    dialog.m_pCenterWnd = centre;
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    return finish(list, helper, dialog.m_strValue);
}
}

bool CPpgEditListCtrl::EditHowToDisplay(KesListCtrl& list, const QString& member, int memberId)
{
    CDlgHowToDisplay dialog(centreWindow());
    dialog.m_strCaption = member;
    dialog.m_nMemberId = memberId;
    return runValueDialog(list, dialog, centreWindow(), list.editHelper());
}

bool CPpgEditListCtrl::EditMoveAndSize(KesListCtrl& list)
{
    CDlgMoveAndSizeParams dialog(centreWindow());
    return runValueDialog(list, dialog, centreWindow(), list.editHelper());
}

bool CPpgEditListCtrl::EditSlideTo(KesListCtrl& list)
{
    CDlgSlideToParams dialog(centreWindow());
    return runValueDialog(list, dialog, centreWindow(), list.editHelper());
}

bool CPpgEditListCtrl::EditText(KesListCtrl& list)
{
    CDlgTextHelper dialog(centreWindow());
    // The text dialog gets the page document as well, which is null when the current object is no
    // drawing object.
    dialog.m_pPageDoc = pageDocument();
    return runValueDialog(list, dialog, centreWindow(), list.editHelper());
}

bool CPpgEditListCtrl::EnterPassword(KesListCtrl& list)
{
    // A password is entered anew, never shown.
    CDlgPasswordVerify dialog(centreWindow());
    return runValueDialog(list, dialog, centreWindow(), list.passwordHelper());
}

bool CPpgEditListCtrl::SelectObjects(KesListCtrl& list, int row)
{
    auto* data = static_cast<CListItemData*>(list.GetItemData(row));
    QString text = list.editHelper()->text();
    // Takes off one pair of enclosing quotes, so a quoted Button1 becomes plain Button1. The size
    // test leaves a bare pair of quotes, two characters long, as it is.
    if (text.size() > 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    CDlgObjectSelector dialog(centreWindow());
    dialog.m_pEdited = data ? data->m_target.get() : nullptr;
    dialog.m_pPageDoc = pageDocument();
    dialog.m_strValue = text;
    CEditorApp* app = CEditorApp::instance();
    const QString section = QStringLiteral("Project");
    const QString key = QStringLiteral("Automatically set DragDropTarget property");
    // The last choice is kept in the profile and counts as on until one was saved. It is written
    // back only after OK, so cancelling does not change it.
    dialog.m_bSetTarget = app ? app->profile().GetProfileInt(section, key, 1) != 0 : true;
    dialog.m_bOptionAllowed = !isToDoPage();
    dialog.m_pCenterWnd = centreWindow();
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    // This runs before the helper closes, so the follow-up work of the page comes ahead of the
    // commit of the selected names.
    if (dialog.m_bSetTarget && !dialog.m_strValue.isEmpty())
        AfterObjectSelection(dialog.m_strValue);
    if (app)
        app->profile().WriteProfileInt(section, key, dialog.m_bSetTarget ? 1 : 0);
    return finish(list, list.editHelper(), dialog.m_strValue);
}

// Lets the user pick a file and may replace it by a converted copy before its path goes into the
// helper. Returns false, with the helper untouched, when the target is no drawing object or the
// dialog is cancelled.
bool CPpgEditListCtrl::BrowseFile(KesListCtrl& list, int row)
{
    const QString text = list.editHelper()->text();
    // The note of an earlier conversion is dropped first. A stale one would make a file chosen now
    // look like a temporary copy that may be deleted.
    m_bConvertedFile = false;
    m_strConvertedFile.clear();
    auto* data = static_cast<CListItemData*>(list.GetItemData(row));
    auto* target = dynamic_cast<CDrawObj*>(data ? data->m_target.get() : nullptr);
    if (!target)
        return false;
    OpenFileRecord record;
    bool haveRecord = false;
    if (KesControlItem* item = target->GetControlItem()) {
        if (ComPtr<IKesControl> control = item->QueryControl<IKesControl>()) {
            // The control is asked for a full record of title and filter first, and for the filter
            // alone if that fails. The current text is passed only on the To Do List page;
            // elsewhere the control gets an empty string.
            haveRecord = SUCCEEDED(control->GetOpenFileRecord(isToDoPage() ? text : QString(), &record));
            if (!haveRecord)
                control->GetFileFilter(&record.filter);
        }
    } else if (dynamic_cast<CDrawPage*>(target)) {
        record.filter = CDrawPage::GraphicOpenFilters();
    }
    CDlgContentFile dialog(centreWindow(), record.title, record.filter);
    if (!text.isEmpty())
        dialog.selectFile(text);
    dialog.m_pCenterWnd = centreWindow();
    if (EditorModal::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString path = dialog.selectedFiles().first();
    // -1 means that no strip was made; only a successful conversion of an animated picture leaves
    // a count here.
    int cells = -1;
    // Converted copies go to a folder of our own, never beside the chosen
    // file (where they could replace a file of the user's); StoreValue copies
    // them into the project and then deletes exactly this copy.
    const QString folder = QDir::temp().filePath(QStringLiteral("morvane-converted"));
    const QString convert = dialog.GetConvertExt();
    if (!convert.isEmpty()) {
        QDir().mkpath(folder);
        if (convert.compare(StringTable::text(IDS_AUDIO_EXT), Qt::CaseInsensitive) == 0) {
            QString converted = path;
            if (KesWave::CanConvertPCM() && KesAudio::Convert(converted, folder)) {
                path = converted;
                m_bConvertedFile = true;
                m_strConvertedFile = converted;
            } else {
                // After a failed conversion the path still names the chosen file, and that file
                // goes into the helper. The picture branch below falls back in the same way, but
                // without a message.
                Messages::box(IDS_AUDIO_NOT_CONVERTED);
            }
        } else {
            KesAccusoft image;
            // The copy keeps the base name and takes the new extension, so photo.tif converted to
            // bmp becomes photo.bmp in the folder.
            const QString converted = QDir(folder).filePath(KesString(path).GetFileBase() + QLatin1Char('.') + convert);
            if (image.LoadImg(path) && image.ConvertImg(converted)) {
                path = converted;
                m_bConvertedFile = true;
                m_strConvertedFile = converted;
            }
        }
    } else if (target->IsImageStripObject() && KesAccusoft::IsFileAnimatedGif(path)) {
        // The conversion works on a copy of the path, so a failure leaves the chosen file's own
        // path in use.
        QString strip = path;
        QDir().mkpath(folder);
        if (KesAccusoft::ConvertAniGifToImageStrip(strip, folder, cells)) {
            path = strip;
            m_bConvertedFile = true;
            m_strConvertedFile = strip;
        } else {
            cells = -1;
        }
    }
    list.editHelper()->setText(path);
    // The cell count is reported before the helper closes, so the page knows it by the time the
    // path is committed. The To Do List page gets no report, since its row sets a method's
    // argument and not the object's own property.
    if (cells != -1 && !isToDoPage())
        OnCellCount(target, cells);
    list.HideCurrentHelper(true);
    return true;
}
