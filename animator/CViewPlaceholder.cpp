/*
 * Shows a plain widget in place of a document view: a frame counter for the timeline role, the
 * stage's filled outline with the document name for the other. The constructor registers it with
 * the document, and each update hint is counted and leads to a repaint that reads the document
 * afresh.
 */
#include "animator/CViewPlaceholder.h"

#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"

#include <QPainter>

CViewPlaceholder::CViewPlaceholder(CDocAnimator& document, Role role, QWidget* parent)
    : QWidget(parent), m_pDocument(&document), m_role(role)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, role == Stage ? QColor(128, 128, 128) : QColor(236, 236, 236));
    setPalette(p);
    m_pDocument->AddView(this);
}

CViewPlaceholder::~CViewPlaceholder() { Detach(); }

// Clearing the pointer makes a second call harmless, as when the destructor runs after an explicit
// Detach, and paintEvent then draws nothing.
void CViewPlaceholder::Detach()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    m_pDocument = nullptr;
}

void CViewPlaceholder::OnUpdate(CAnimationView*, int hint, CAnimObject*, CEffect*)
{
    m_lastHint = hint;
    ++m_hints;
    update();
}

void CViewPlaceholder::paintEvent(QPaintEvent*)
{
    if (!m_pDocument || !m_pDocument->IsOpen())
        return;
    QPainter painter(this);
    if (m_role == Timeline) {
        const CAnimationTimeline& t = m_pDocument->GetTimeline();
        painter.drawText(rect().adjusted(8, 4, -8, -4), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("Frame %1 of %2").arg(t.GetCurrentFrame()).arg(t.GetFrameCount()));
        return;
    }
    const CAnimStage* stage = m_pDocument->GetStage();
    if (!stage)
        return;
    const COLORREF c = stage->GetBackgroundColor();
    // The stage keeps its size; a window smaller than it shows its top-left part.
    const QRect area(10, 10, stage->GetWidth(), stage->GetHeight());
    // A COLORREF keeps red in its lowest byte, so 0x00FF8040 gives red 0x40, green 0x80 and blue
    // 0xFF.
    painter.fillRect(area, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    painter.setPen(Qt::black);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.drawText(area.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignTop, m_pDocument->GetName());
}
