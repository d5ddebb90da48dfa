#pragma once

#include <QDialog>

class KesCustomizePaletteDlg;
class QCheckBox;
class QLabel;
class QListWidget;

// The "Customize Object Palette" window over the container's dialog state:
// a check list of the available classes, the "only this project's objects"
// switch and the selected class's name and location.
class CDlgCustomizePalette : public QDialog
{
public:
    explicit CDlgCustomizePalette(KesCustomizePaletteDlg& state, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QCheckBox* onlyRegistered() const { return m_only; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* locationLabel() const { return m_location; }

    // Runs the window on the state; IDOK or IDCANCEL.
    static int Run(KesCustomizePaletteDlg& state, QWidget* parent);

    void accept() override;

private:
    void refill();
    void showSelection();

    KesCustomizePaletteDlg& m_state;
    QListWidget* m_list;
    QCheckBox* m_only;
    QLabel* m_name;
    QLabel* m_location;
    bool m_filling = false;
};
