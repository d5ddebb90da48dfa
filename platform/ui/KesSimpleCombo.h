#pragma once

#include <QComboBox>

class QListView;

// A combo box whose list is always open: an edit field with the list of
// every entry below it, which the caller lays out under the box. A click on
// an entry chooses it (as choosing from a drop-down does), typing selects
// the first entry the text begins with, and no list drops down.
class KesSimpleCombo : public QComboBox
{
public:
    explicit KesSimpleCombo(QWidget* parent);
    QListView* list() const { return m_list; }
    // The list is never a popup.
    void showPopup() override {}

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void selectTyped(const QString& text);

    QListView* m_list;
};
