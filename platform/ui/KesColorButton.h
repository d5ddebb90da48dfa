#pragma once

#include <QColor>
#include <QPushButton>

// A push button that shows a colour swatch; clicking it is left to the owner.
class KesColorButton : public QPushButton
{
public:
    explicit KesColorButton(QWidget* parent = nullptr);
    void SetColor(const QColor& color);
    QColor GetColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_color = Qt::lightGray;
};
