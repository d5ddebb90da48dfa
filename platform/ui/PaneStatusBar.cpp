/*
 * Keeps a label for each indicator pane and routes text by pane number, with pane 0 going to the
 * status bar's own message area.
 */
#include "platform/ui/PaneStatusBar.h"

#include <QLabel>

namespace {
constexpr int kPaneMargin = 8;
}

PaneStatusBar::PaneStatusBar(QWidget* parent) : QStatusBar(parent) {}

void PaneStatusBar::SetIndicators(const QStringList& sizingTexts)
{
    // Deleting a label also takes it out of the bar, so the old panes need no separate removal.
    qDeleteAll(m_panes);
    m_panes.clear();
    for (const QString& sizing : sizingTexts) {
        auto* label = new QLabel(this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(fontMetrics().horizontalAdvance(sizing) + kPaneMargin);
        addPermanentWidget(label);
        m_panes.append(label);
    }
}

// Pane 1 is m_panes[0]. Pane 0 and numbers out of range give null, which makes the setters do
// nothing and GetPaneText() return an empty string.
QLabel* PaneStatusBar::pane(int index) const
{
    return index >= 1 && index <= m_panes.size() ? m_panes[index - 1] : nullptr;
}

void PaneStatusBar::SetPaneText(int index, const QString& text)
{
    if (index == 0) {
        showMessage(text);
        return;
    }
    if (QLabel* label = pane(index))
        label->setText(text);
}

QString PaneStatusBar::GetPaneText(int index) const
{
    if (index == 0)
        return currentMessage();
    QLabel* label = pane(index);
    return label ? label->text() : QString();
}

void PaneStatusBar::FitPaneToText(int index, const QString& text)
{
    if (QLabel* label = pane(index)) {
        const int width = fontMetrics().horizontalAdvance(text) + kPaneMargin;
        // Equal minimum and maximum fix the width, whereas SetIndicators() sets only a minimum.
        label->setMinimumWidth(width);
        label->setMaximumWidth(width);
    }
}
