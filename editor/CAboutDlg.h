#pragma once

#include <QDialog>

// The About box; plays the program's tune while it is open when the sound file is there.
class CAboutDlg : public QDialog
{
public:
    // `soundFile` empty: "pivra.wav" in the program's folder.
    explicit CAboutDlg(QWidget* parent = nullptr, const QString& soundFile = QString());
    ~CAboutDlg() override;

    int DoModal();
    void OnInitDialog();
    bool soundPlaying() const { return m_bSoundPlaying; }

private:
    QString m_soundFile;
    bool m_bSoundPlaying = false;
};
