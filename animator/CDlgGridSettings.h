#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QRadioButton;
class QLineEdit;
class UpDownEdit;

// Border & Grid Settings: snap, the two grid spacings, whether the grid
// shows, and a border adjusted to the objects or of a fixed size. The
// caller fills the fields and reads them back after OK.
class CDlgGridSettings : public QDialog
{
public:
    explicit CDlgGridSettings(QWidget* parent = nullptr);

    int m_snapToGrid = 0;
    int m_horizontalSpacing = 0;
    int m_verticalSpacing = 0;
    int m_borderSize = 0;
    int m_borderMode = 0; // 0 adjusted to the objects, 1 fixed size
    int m_showGrid = 0;

    // Shows the fields, runs the dialog modally; true on OK with the fields
    // read. OK refuses a spacing or border size outside its range with the
    // range message and keeps the dialog open on that field.
    bool Run();
    void OnBorderMode();

    QCheckBox* snapBox() const { return m_snap; }
    QCheckBox* showGridBox() const { return m_show; }
    QLineEdit* horizontalEdit() const;
    QLineEdit* verticalEdit() const;
    QLineEdit* borderEdit() const;
    QRadioButton* adjustedRadio() const { return m_adjusted; }
    QRadioButton* fixedRadio() const { return m_fixed; }

    void accept() override;

private:
    bool UpdateData(bool save);

    QCheckBox* m_snap;
    QCheckBox* m_show;
    UpDownEdit* m_horizontal;
    UpDownEdit* m_vertical;
    UpDownEdit* m_border;
    QRadioButton* m_adjusted;
    QRadioButton* m_fixed;
};

// Tells the user that an object that follows a path can only be moved while
// the path is edited; its check box turns the notice off.
class CDlgMoveObjectNotice : public QDialog
{
public:
    explicit CDlgMoveObjectNotice(QWidget* parent = nullptr);
    int m_doNotShowAgain = 0;
    QCheckBox* checkBox() const { return m_check; }
    void accept() override;

    // Runs the notice; true when the user asked not to see it again.
    static bool Show(QWidget* parent);

private:
    QCheckBox* m_check;
};
