/*
 * Couples an editable combo box with a separate list view over the same model, so that choosing in
 * the list and typing in the field keep each other up to date. A click goes through the combo's
 * current index, whose change signal moves the list's current row. Typing only highlights a row
 * and leaves the current index alone.
 */
#include "platform/ui/KesSimpleCombo.h"

#include <QEvent>
#include <QLineEdit>
#include <QListView>

KesSimpleCombo::KesSimpleCombo(QWidget* parent) : QComboBox(parent), m_list(new QListView(parent))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Drawn as an edit field: the list below takes the place of the arrow.
    setStyleSheet(QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
    m_list->setModel(model());
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    // The index is set before the signals go out, so their receivers already read the new entry.
    // Clicking the current entry again still emits both.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        setCurrentIndex(index.row());
        emit activated(index.row());
        emit textActivated(itemText(index.row()));
    });
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_list->setCurrentIndex(model()->index(index, modelColumn()));
        else
            m_list->clearSelection();
    });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) { selectTyped(text); });
}

void KesSimpleCombo::selectTyped(const QString& text)
{
    // Every entry starts with an empty text, so that case is ruled out first. Matching ignores
    // case: "ar" finds "Arial".
    const int row = text.isEmpty() ? -1 : findText(text, Qt::MatchStartsWith);
    if (row < 0) {
        m_list->clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row, modelColumn());
    m_list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(index);
}

void KesSimpleCombo::changeEvent(QEvent* e)
{
    QComboBox::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        m_list->setEnabled(isEnabled());
}

void KesSimpleCombo::showEvent(QShowEvent* e)
{
    QComboBox::showEvent(e);
    m_list->setVisible(true);
}

void KesSimpleCombo::hideEvent(QHideEvent* e)
{
    QComboBox::hideEvent(e);
    // Hidden with its page, the list stays part of the box; hidden alone, the list goes too.
    if (!isHidden())
        return;
    m_list->setVisible(false);
}
