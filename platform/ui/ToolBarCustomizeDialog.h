#pragma once

#include <QDialog>

class CustomizableToolBar;
class QListWidget;
class QPushButton;

// Our customize dialog for a CustomizableToolBar: the buttons the bar offers
// but does not show (and a separator, always) on the left, the bar's layout on
// the right. Every change is applied to the bar at once and reported to it.
class ToolBarCustomizeDialog : public QDialog
{
public:
    explicit ToolBarCustomizeDialog(CustomizableToolBar* bar, QWidget* parent = nullptr);
    ~ToolBarCustomizeDialog() override;

    // The actions of the dialog's buttons, callable from tests.
    // Inserts the available entry before the layout position (-1: at the end).
    bool addButton(int availableRow, int layoutPosition = -1);
    bool removeButton(int layoutPosition);
    bool moveButton(int layoutPosition, int delta);
    void reset();

    QList<int> availableIds() const;
    QListWidget* availableList() const { return m_available; }
    QListWidget* layoutList() const { return m_current; }

protected:
    void done(int result) override;

private:
    void refill();
    void apply(const QList<int>& layout);
    CustomizableToolBar* m_bar;
    QListWidget* m_available;
    QListWidget* m_current;
    bool m_ended = false;
};
