/*
 * Shows the project's pages as a list and keeps the selection in step with the document and the
 * Object Editor. Document hints arrive in OnUpdate, which refills or trims the list and selects an
 * entry again; a selection change then runs onSelChange, which stores the item in the project and
 * passes its object to the editor. Entries carry plain pointers to page items, so the list has to
 * be updated before an item goes away. While m_bFilling is set, selection signals are ignored, so
 * half-built lists never reach the document. The frame window around the list fixes its width and
 * closes the project with it.
 */
#include "editor/CMDIProject.h"

#include "editor/CMainFrame.h"
#include "editor/CViewPage.h"
#include "editor/EditorIds.h"
#include "project/CDocProject.h"
#include "project/CDrawPage.h"
#include "project/CProjItem.h"
#include "project/CProjItemPage.h"
#include "project/UpdateHints.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>

#include <QCloseEvent>


CMDIProject::CMDIProject(Document* doc, QWidget* parent) : QMdiSubWindow(parent), m_doc(doc), m_view(new CViewProjectList)
{
    setWidget(m_view);
    doc->AddView(m_view);
    setWindowTitle(doc->GetTitle());
    setAttribute(Qt::WA_DeleteOnClose, false);
    applyWidthRule();
    resize(kFrameWidth, 420);
}

// Equal minimum and maximum pin the width at kFrameWidth. Both bounds must be lifted when
// maximised, or the window could not fill the area.
void CMDIProject::applyWidthRule()
{
    if (isMaximized()) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        setMinimumWidth(kFrameWidth);
        setMaximumWidth(kFrameWidth);
    }
}

void CMDIProject::changeEvent(QEvent* e)
{
    // The event is sent after the state has changed, so isMaximized() already gives the new state.
    if (e->type() == QEvent::WindowStateChange)
        applyWidthRule();
    QMdiSubWindow::changeEvent(e);
}

void CMDIProject::closeEvent(QCloseEvent* e)
{
    // Closing the project's frame closes the project; the document decides
    // whether it may go.
    if (m_doc && !m_doc->isClosing()) {
        if (!m_doc->CanCloseFrame(this)) {
            e->ignore();
            return;
        }
        Document* doc = m_doc;
        // Cleared before OnCloseDocument so that a further close event, or a late showEvent, does
        // not touch the document again.
        m_doc = nullptr;
        doc->setFrame(nullptr);
        doc->OnCloseDocument();
        deleteLater();
    }
    QMdiSubWindow::closeEvent(e);
}

void CMDIProject::showEvent(QShowEvent* e)
{
    // The document has its title by the time its frame first shows.
    if (m_doc)
        setWindowTitle(m_doc->GetTitle());
    QMdiSubWindow::showEvent(e);
}

// --- the page list ---

namespace {
// One entry: the frame with its thumbnail, the page's name centred under it
// on one line, shortened with "..." to the frame's width.
class ProjectListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const QSize frame = CViewProjectList::kFrameSize;
        // Leaves 5 pixels on each side of the frame plus a line for the name: with a font 16
        // pixels high an entry is 149 by 136.
        return QSize(frame.width() + 10, frame.height() + option.fontMetrics.height() + 10);
    }
    // The base class does not paint, so there is no standard highlight: a selected entry stands
    // out only by the picture FramePicture made for its icon.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize frame = CViewProjectList::kFrameSize;
        const QRect r = option.rect.translated(5, 5);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        painter->drawPixmap(QRect(r.topLeft(), frame), icon.pixmap(frame));
        // Spans the entry's height less 6 pixels; with bottom alignment the name ends up at the
        // foot, under the frame.
        QRect text(option.rect.left() + 5, option.rect.top(), frame.width(), option.rect.height() - 6);
        const QString name = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, frame.width());
        painter->save();
        painter->setFont(option.font);
        painter->setPen(Qt::black);
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, name);
        painter->restore();
    }
};
}

CViewProjectList::CViewProjectList(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new ProjectListDelegate(this));
    setViewMode(QListView::ListMode);
    setIconSize(kFrameSize);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSpacing(5);
    setStyleSheet(QStringLiteral("QListWidget { background: white; }"));
    // Covers selections made by the user; SelectIndex sets the flag and calls onSelChange itself.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_bFilling)
            onSelChange();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { openSelected(); });
}

CDocProject* CViewProjectList::GetProject() const { return dynamic_cast<CDocProject*>(GetDocument()); }

// False sorts before true, so pages with indexes 0 and 2 come ahead of a background page with
// index 1.
bool CViewProjectList::LessThan(const CProjItemPage* a, const CProjItemPage* b)
{
    if (a->m_bBackground == b->m_bBackground)
        return a->m_nIndex < b->m_nIndex;
    return a->m_bBackground < b->m_bBackground;
}

QString CViewProjectList::EntryText(const CProjItemPage* item)
{
    return item->m_bBackground ? QStringLiteral("(%1)").arg(item->GetName()) : item->GetName();
}

QPixmap CViewProjectList::FramePicture(const CProjItemPage* item, bool selected)
{
    QPixmap pixmap(kFrameSize);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(selected ? QColor(0, 0, 128) : QColor(128, 128, 128));
    p.setBrush(selected ? QColor(0, 0, 128) : QColor(224, 224, 224));
    // The pen draws its line along the right and bottom edges of the rectangle, hence one pixel
    // less each way to stay inside the pixmap.
    p.drawRect(QRect(QPoint(0, 0), kFrameSize).adjusted(0, 0, -1, -1));
    p.fillRect(kBox, QColor(192, 192, 192));
    const QImage& thumb = item->m_thumbnail;
    if (!thumb.isNull()) {
        QRect box = kBox;
        const int w = thumb.width(), h = qAbs(thumb.height());
        // A smaller thumbnail is centred at its own size: 80 by 60 lands at left 8 + 20 = 28 and
        // top 9 + 15 = 24. A larger side is squeezed to the box, each direction by itself. The
        // move must precede setWidth, as it needs the box's full width.
        if (w < box.width()) {
            box.moveLeft(box.left() + (box.width() - w) / 2);
            box.setWidth(w);
        }
        if (h < box.height()) {
            box.moveTop(box.top() + (box.height() - h) / 2);
            box.setHeight(h);
        }
        p.drawImage(box, thumb);
    }
    return pixmap;
}

// Rebuilds the entries from all project items and leaves the choice of a selection to the caller,
// since clear() drops the old one without onSelChange being run.
void CViewProjectList::RefillList()
{
    m_bFilling = true;
    clear();
    QList<quint32> ids;
    CProjItem::GetAllIds(ids);
    QList<CProjItemPage*> pages;
    for (quint32 id : std::as_const(ids)) {
        CProjItem* item = CProjItem::FindById(id);
        if (item && item->GetKind() == CProjItem::KindPage) {
            auto* page = static_cast<CProjItemPage*>(item);
            // An item with index -1 has no place in the order and gets no entry.
            if (page->m_nIndex != -1)
                pages << page;
        }
    }
    std::stable_sort(pages.begin(), pages.end(), LessThan);
    for (CProjItemPage* page : std::as_const(pages)) {
        auto* entry = new QListWidgetItem(QIcon(FramePicture(page, false)), EntryText(page), this);
        // The entry does not own the page item. The pointer is read back by GetSelectedItem and by
        // the redraw in OnUpdate, so it must stay valid as long as the entry exists.
        entry->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(page)));
        entry->setToolTip(page->GetName());
    }
    m_bFilling = false;
}

CProjItemPage* CViewProjectList::GetSelectedItem() const
{
    const QList<QListWidgetItem*> chosen = selectedItems();
    return chosen.isEmpty() ? nullptr : reinterpret_cast<CProjItemPage*>(chosen.first()->data(Qt::UserRole).value<quintptr>());
}

// The signal is held back and onSelChange called directly, so it runs once even if the row was
// selected already and no signal would come. An index out of range leaves the selection alone and
// only updates the editor.
void CViewProjectList::SelectIndex(int index)
{
    if (index >= 0 && index < count()) {
        m_bFilling = true;
        setCurrentRow(index);
        m_bFilling = false;
        onSelChange();
    }
    SyncObjectEditor(true);
}

// With three entries, -1 becomes 0 and 5 becomes 2. The list must not be empty, or the upper bound
// would fall below the lower; OnUpdate checks count() first.
void CViewProjectList::SelectIndexClamped(int index) { SelectIndex(qBound(0, index, count() - 1)); }

// If the item has no entry, neither the selection nor the editor changes.
void CViewProjectList::SelectPageItem(const CProjItemPage* item)
{
    for (int i = 0; i < count(); ++i)
        if (reinterpret_cast<const CProjItemPage*>(this->item(i)->data(Qt::UserRole).value<quintptr>()) == item) {
            SelectIndex(i);
            return;
        }
}

// A full sync sets the object being edited; otherwise the editor only refreshes the page it shows.
void CViewProjectList::SyncObjectEditor(bool full)
{
    CMainFrame* frame = CViewPage::mainFrame();
    ObjectEditorWindow* editor = frame ? frame->GetObjectEditor() : nullptr;
    if (!editor)
        return;
    if (!full) {
        editor->RefreshActivePage();
        return;
    }
    // Every entry of the list is a page item; the editor edits it through the item's page object.
    if (CProjItemPage* item = GetSelectedItem())
        editor->SetCurrentObject(item->GetRefObject());
    else
        editor->ShowNoSelection(IDS_NO_ITEMS_SELECTED);
}

void CViewProjectList::OnInitialUpdate()
{
    if (QWidget* f = GetDocument() ? GetDocument()->frame() : nullptr)
        f->setWindowTitle(GetDocument()->GetTitle());
    OnUpdate(nullptr, UpdateHint::General, nullptr);
}

void CViewProjectList::OnUpdate(View*, int hint, void* object)
{
    auto* item = static_cast<CProjItemPage*>(object);
    switch (hint) {
    case UpdateHint::General: {
        // Taken before the refill, which resets it. With no current row it is -1 and the clamp
        // picks the first entry.
        const int index = currentRow();
        RefillList();
        if (count() > 0)
            SelectIndexClamped(index);
        break;
    }
    case UpdateHint::RedrawObject: {
        // A page left its folder: its entry goes, the same index stays selected.
        int index = -1;
        // The item is only compared by address here, not read.
        for (int i = 0; i < count(); ++i)
            if (reinterpret_cast<CProjItemPage*>(this->item(i)->data(Qt::UserRole).value<quintptr>()) == item)
                index = i;
        if (index >= 0) {
            m_bFilling = true;
            // takeItem hands the entry over to the caller, who must delete it.
            delete takeItem(index);
            m_bFilling = false;
        }
        if (count() > 0)
            SelectIndexClamped(index < 0 ? 0 : index);
        break;
    }
    case UpdateHint::SelectionChanged:
    case UpdateHint::ZOrderChanged:
        RefillList();
        // Selected by item and not by index, because the new order may have moved it.
        SelectPageItem(item);
        break;
    case UpdateHint::NamesChanged: SyncObjectEditor(false); break;
    case UpdateHint::Resynchronise: SyncObjectEditor(true); break;
    case UpdateHint::CommitEdits:
        if (CMainFrame* frame = CViewPage::mainFrame(); frame && frame->GetObjectEditor())
            frame->GetObjectEditor()->CommitEdits();
        break;
    default: break;
    }
    // The selected entry shows its selected frame.
    for (int i = 0; i < count(); ++i) {
        auto* page = reinterpret_cast<CProjItemPage*>(this->item(i)->data(Qt::UserRole).value<quintptr>());
        this->item(i)->setIcon(QIcon(FramePicture(page, this->item(i)->isSelected())));
    }
}

void CViewProjectList::onSelChange()
{
    if (CDocProject* project = GetProject())
        project->m_pSelectedItem = GetSelectedItem();
    SyncObjectEditor(true);
}

void CViewProjectList::openSelected()
{
    CProjItemPage* item = GetSelectedItem();
    if (CDocProject* project = GetProject(); project && item)
        project->OpenPage(item->GetId(), false);
}

void CViewProjectList::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        openSelected();
    QListWidget::keyReleaseEvent(e);
}

void CViewProjectList::mousePressEvent(QMouseEvent* e)
{
    // A right press is held back from the base class, which would change the selection; the
    // release does the selecting.
    if (e->button() != Qt::RightButton)
        QListWidget::mousePressEvent(e);
}

void CViewProjectList::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::RightButton)
        return QListWidget::mouseReleaseEvent(e);
    if (count() > 0) {
        const int y = e->position().toPoint().y();
        int nearest = 0;
        int best = INT_MAX;
        for (int i = 0; i < count(); ++i) {
            const QRect r = visualItemRect(item(i));
            // Zero inside an entry, otherwise the gap to its nearer edge. For entries spanning 0
            // to 99 and 110 to 209, y = 104 gives 5 and 6, so the first wins; on a tie the earlier
            // one stays.
            const int distance = y < r.top() ? r.top() - y : (y > r.bottom() ? y - r.bottom() : 0);
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
        // Selects before the menu opens, so the menu appears with the entry near the mouse as the
        // current one.
        SelectIndex(nearest);
    } else {
        SyncObjectEditor(true);
    }
    if (CMainFrame* frame = CViewPage::mainFrame())
        frame->ShowSpeedMenu(kSpeedMenu, e->globalPosition().toPoint());
}
