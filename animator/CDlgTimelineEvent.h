#pragma once

#include "animation/CTimelineEvent.h"

#include <QDialog>

class CAnimationTimeline;
class CMediaImporter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "TimeLine Event": what happens when playback reaches one frame. The
// caller hands in a copy of the frame's event and reads it back after OK.
class CDlgTimelineEvent : public QDialog
{
public:
    explicit CDlgTimelineEvent(QWidget* parent = nullptr);

    void SetFrame(int frame) { m_nFrame = frame; }
    void SetTimeline(CAnimationTimeline* timeline) { m_pTimeline = timeline; }
    void SetMediaImporter(CMediaImporter* importer) { m_pImporter = importer; }
    void SetEvent(const CTimelineEvent& event) { m_event.CopyFrom(event); }
    const CTimelineEvent& GetEvent() const { return m_event; }

    // The prompt for a combo index, with "when this frame is played."; empty for none.
    static QString PromptFor(int comboIndex);
    static QStringList ActionNames();

    QComboBox* actionCombo() const { return m_pAction; }
    QLineEdit* dataEdit() const { return m_pData; }
    QPushButton* browseButton() const { return m_pBrowse; }
    QLabel* promptLabel() const { return m_pPrompt; }

    void OnInitDialog();
    void OnActionChanged();
    void OnBrowse();
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int m_nFrame = 0;
    QString m_actionData;
    int m_nActionIndex = -1;
    CAnimationTimeline* m_pTimeline = nullptr;
    CMediaImporter* m_pImporter = nullptr;
    CTimelineEvent m_event;
    bool m_bInitialised = false;

    QLabel* m_pFrame;
    QComboBox* m_pAction;
    QLineEdit* m_pData;
    QPushButton* m_pBrowse;
    QLabel* m_pPrompt;
};
