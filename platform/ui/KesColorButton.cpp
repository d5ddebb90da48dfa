/*
 * Draws the push button as usual, then a bordered swatch of the current colour over it.
 */
#include "platform/ui/KesColorButton.h"

#include <QPainter>

KesColorButton::KesColorButton(QWidget* parent) : QPushButton(parent) { setMinimumSize(32, 22); }

void KesColorButton::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void KesColorButton::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);
    QPainter p(this);
    const QRect swatch = rect().adjusted(6, 5, -6, -5);
    p.fillRect(swatch, m_color);
    p.setPen(palette().color(QPalette::WindowText));
    // The pen draws one pixel past the given size, hence the smaller rectangle.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}
