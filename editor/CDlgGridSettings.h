#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Grid Settings: snap, spacing (3 to 200 page pixels each way), whether the
// grid shows, and whether it shows below 100 % zoom (offered only while it shows).
class CDlgGridSettings : public QDialog
{
public:
    static constexpr int kMinSpacing = 3;
    static constexpr int kMaxSpacing = 200;

    explicit CDlgGridSettings(QWidget* parent = nullptr);

    int m_nSnap = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nShowGrid = 0;
    int m_nLowZoom = 0;

    // Puts the values into the controls; with `save` reads them back, false
    // (with the message shown) when a spacing is out of range.
    bool DoDataExchange(bool save);
    void OnShowGrid();
    void accept() override;

    QCheckBox* snapBox() const { return m_snap; }
    QCheckBox* showGridBox() const { return m_showGrid; }
    QCheckBox* lowZoomBox() const { return m_lowZoom; }
    QLineEdit* widthEdit() const { return m_width; }
    QLineEdit* heightEdit() const { return m_height; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QCheckBox* m_snap;
    QCheckBox* m_showGrid;
    QCheckBox* m_lowZoom;
    QLineEdit* m_width;
    QLineEdit* m_height;
};
