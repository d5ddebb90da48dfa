#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QRadioButton;
class Profile;

// What to do when the editor starts without a file: the wizard (0), a blank
// project (1) or an existing project (2).
class CDlgStartup : public QDialog
{
public:
    enum Choice { PivraWizard = 0, BlankProject = 1, OpenExisting = 2 };

    CDlgStartup(Profile& profile, QWidget* parent = nullptr);
    int m_nChoice = 0;
    int m_bAlwaysShow = 0;

    // Shows the dialog with the members; on OK takes the controls back and
    // stores the choice in "Settings"/"Startup What To Do".
    int DoModal();
    void accept() override;

    QRadioButton* choiceButton(int choice) const { return m_radios[qBound(0, choice, 2)]; }
    // The pictures of the three choices and of the tip (0 to 3).
    QLabel* picture(int index) const { return m_pictures[qBound(0, index, 3)]; }
    QCheckBox* alwaysShowBox() const { return m_always; }

private:
    Profile& m_profile;
    QRadioButton* m_radios[3];
    QLabel* m_pictures[4];
    QCheckBox* m_always;
};
