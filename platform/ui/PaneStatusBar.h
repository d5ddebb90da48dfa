#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

// A status bar with numbered panes: pane 0 is the message area, the others
// are indicator panes sized by a sizing text each and filled by index.
class PaneStatusBar : public QStatusBar
{
public:
    explicit PaneStatusBar(QWidget* parent = nullptr);

    // Replaces the indicator panes (1 upward) by one per sizing text.
    void SetIndicators(const QStringList& sizingTexts);
    int paneCount() const { return int(m_panes.size()) + 1; }
    // Pane 0 shows a message; the others their label text.
    void SetPaneText(int index, const QString& text);
    QString GetPaneText(int index) const;
    // Makes an indicator pane just wide enough for a text in the bar's font.
    void FitPaneToText(int index, const QString& text);
    QLabel* pane(int index) const;

private:
    QList<QLabel*> m_panes;
};
