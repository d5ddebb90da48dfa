#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

class Profile;
class QCheckBox;
class QFile;
class QLabel;
class QPushButton;

// One tip a run from the tips file. The read position is kept in the profile
// so each start shows the next tip; it starts again from the top whenever the
// file's modification time differs from the one recorded.
class CDlgTipOfTheDay : public QDialog
{
public:
    // `tipsFile` empty: the program's file with the extension ".TXT".
    explicit CDlgTipOfTheDay(Profile& profile, QWidget* parent = nullptr, const QString& tipsFile = QString());
    ~CDlgTipOfTheDay() override;

    static QString DefaultTipsFile();

    int m_bStartup = 1;
    QString m_strTip;

    int DoModal();
    void OnInitDialog();
    void OnNextTip();
    void accept() override;

    QLabel* tipLabel() const { return m_tipLabel; }
    QLabel* bulbLabel() const { return m_bulb; }
    QPushButton* nextTipButton() const { return m_next; }
    QCheckBox* startupBox() const { return m_startupBox; }
    bool hasTipsFile() const { return m_file != nullptr; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void GetNextTipString(QString& tip);
    // Centres the tip on its owner's window; the tip stays centred while the
    // window manager still places that window, until the user moves the tip.
    void centre();
    QPointer<QWidget> m_owner;
    QPoint m_centredAt;

    Profile& m_profile;
    std::unique_ptr<QFile> m_file;
    QLabel* m_tipLabel;
    QLabel* m_bulb;
    QPushButton* m_next;
    QCheckBox* m_startupBox;
};
