/*
 * Builds toolbars from a text resource and draws their buttons flat, with a border that follows
 * the mouse. The resource is parsed once into a table of button ids per bar; loading a bar asks
 * the caller for one action per id, and each button that results gets the flat style and an event
 * filter. The filter keeps track of the button under the mouse, and the style reads that button
 * and the bar's palette colours when it paints.
 */
#include "animator/CFlatToolBar.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace {

// A line such as [12] opens a bar, and the lines after it list button ids separated by white
// space; blank lines and lines starting with # are skipped. [12] followed by 5 0 7 gives bar 12
// two buttons with a separator between them. The table is built on the first call and kept, so a
// file that cannot be opened leaves it empty for the whole run.
const QHash<int, QList<int>>& toolbarResource()
{
    static const QHash<int, QList<int>> bars = [] {
        QHash<int, QList<int>> out;
        QFile f(QStringLiteral(":/animator/toolbars.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        int current = -1;
        for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            if (line.startsWith(QLatin1Char('['))) {
                current = line.mid(1, line.size() - 2).toInt();
                out[current];
                continue;
            }
            for (const QString& id : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                out[current].append(id.toInt());
        }
        return out;
    }();
    return bars;
}

// The second colour is drawn last and so owns the bottom-left and top-right corners. Callers swap
// the two colours to turn a raised border into a sunken one.
void frame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// The image of a disabled button pressed into the face: every pixel of the
// picture that is neither face nor highlight, drawn in the highlight colour
// one pixel down and right, then in the shadow colour in place.
void emboss(QPainter& p, const QPoint& at, const QPixmap& picture, const QColor& face, const QColor& highlight,
            const QColor& shadow)
{
    QImage mask = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // The order matters: the shadow copy covers most of the highlight copy and leaves a light edge
    // at the lower right.
    for (const QColor& c : {highlight, shadow}) {
        QImage shape(mask.size(), QImage::Format_ARGB32);
        shape.fill(Qt::transparent);
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                const QRgb pixel = mask.pixel(x, y);
                // Alpha is forced to full because the face and highlight colours are compared as
                // opaque values.
                const QRgb opaque = pixel | 0xFF000000u;
                if (qAlpha(pixel) > 127 && opaque != face.rgb() && opaque != highlight.rgb())
                    shape.setPixel(x, y, c.rgb());
            }
        p.drawImage(c == highlight ? at + QPoint(1, 1) : at, shape);
    }
}

}

// Draws the bar's buttons in the flat manner, leaving everything else to the
// style the application uses.
class CFlatToolBar::Style : public QProxyStyle
{
public:
    // The base style is made anew from its name, because a QProxyStyle takes ownership of a style
    // object passed to it, and the application's style must stay with the application.
    explicit Style(CFlatToolBar* bar) : QProxyStyle(QApplication::style()->name()), m_bar(bar) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                            const QWidget* widget) const override
    {
        const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (control != CC_ToolButton || !tool) {
            QProxyStyle::drawComplexControl(control, option, p, widget);
            return;
        }
        const QRect r = tool->rect;
        const bool enabled = tool->state & State_Enabled;
        const bool hot = enabled && widget && m_bar->hotButton() == widget;
        const bool down = tool->state & (State_On | State_Sunken);
        const QColor face = m_bar->faceColour();
        p->save();
        // The light fill is for a checked or pressed button without the mouse over it; such a
        // button also gets an inner ring in the face colour below.
        p->fillRect(r, down && !hot ? m_bar->lightColour() : face);
        const QRect& edge = r;
        if (!down && enabled && hot) {
            frame(*p, edge, m_bar->highlightColour(), m_bar->shadowColour());
        } else if (down) {
            frame(*p, edge, m_bar->shadowColour(), m_bar->highlightColour());
            if (!hot)
                frame(*p, edge.adjusted(1, 1, -1, -1), face, face);
        }
        // The normal picture is taken even for a disabled button, since emboss derives the
        // disabled look from it.
        const QPixmap picture = tool->icon.pixmap(tool->iconSize, QIcon::Normal);
        // Centres the icon: a 16 by 15 icon on a 24 by 22 button goes to 4,3, and to 5,4 while the
        // button is down.
        QPoint at((r.width() - tool->iconSize.width()) / 2, (r.height() - tool->iconSize.height()) / 2);
        if (down)
            at += QPoint(1, 1);
        if (enabled) {
            p->drawPixmap(at, picture);
        } else {
            p->fillRect(QRect(at, tool->iconSize), face);
            emboss(*p, at, picture, face, m_bar->highlightColour(), m_bar->shadowColour());
        }
        p->restore();
    }

private:
    CFlatToolBar* m_bar;
};

CFlatToolBar::CFlatToolBar(const QString& title, QWidget* parent)
    : QToolBar(title, parent), m_style(new Style(this))
{
    setIconSize(QSize(16, 15));
    // QWidget::setStyle does not take ownership, so the bar owns the one style its buttons share.
    m_style->setParent(this);
    m_hotTimer.setInterval(kHotTimerMs);
    connect(&m_hotTimer, &QTimer::timeout, this, [this] { checkHot(); });
}

CFlatToolBar::~CFlatToolBar() = default;

QColor CFlatToolBar::faceColour() const { return palette().color(QPalette::Button); }
QColor CFlatToolBar::highlightColour() const { return palette().color(QPalette::Light); }
QColor CFlatToolBar::shadowColour() const { return palette().color(QPalette::Dark); }

QColor CFlatToolBar::lightColour() const
{
    const QColor light = palette().color(QPalette::Midlight);
    // If Midlight equals the face, a checked button would look unfilled, so the highlight colour
    // takes its place.
    return light == faceColour() ? highlightColour() : light;
}

QList<int> CFlatToolBar::ResourceButtons(int id) { return toolbarResource().value(id); }

// An unknown or empty bar adds nothing and gives false. m_ids keeps the zeros of the separators,
// m_actions holds the buttons alone. The action from makeAction must carry the id as its data, or
// actionFor will not find it.
bool CFlatToolBar::LoadToolBar(int id, const std::function<QAction*(int)>& makeAction)
{
    const QList<int> ids = ResourceButtons(id);
    if (ids.isEmpty())
        return false;
    m_ids = ids;
    for (int button : ids) {
        if (button == 0) {
            addSeparator();
            continue;
        }
        QAction* a = makeAction(button);
        addAction(a);
        m_actions << a;
    }
    return true;
}

QAction* CFlatToolBar::actionFor(int id) const
{
    for (QAction* a : m_actions)
        if (a->data().toInt() == id)
            return a;
    return nullptr;
}

QToolButton* CFlatToolBar::buttonFor(int id) const
{
    QAction* a = actionFor(id);
    return a ? qobject_cast<QToolButton*>(widgetForAction(a)) : nullptr;
}

void CFlatToolBar::actionEvent(QActionEvent* e)
{
    // The base class makes the button, so it must run before widgetForAction is asked. The widget
    // of a separator is no QToolButton and is passed over.
    QToolBar::actionEvent(e);
    if (e->type() != QEvent::ActionAdded)
        return;
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(e->action()))) {
        button->setStyle(m_style);
        button->installEventFilter(this);
    }
}

bool CFlatToolBar::eventFilter(QObject* watched, QEvent* e)
{
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button)
        return QToolBar::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::ToolTip:
        // Returning true swallows the event, so no tip appears while tips are off.
        return !m_showTips;
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (button->isEnabled())
            setHot(button);
        break;
    case QEvent::Leave:
        // Only the hot button's own leave clears the border, so a leave from another button cannot
        // take it away.
        if (m_hot == button)
            setHot(nullptr);
        break;
    default:
        break;
    }
    return QToolBar::eventFilter(watched, e);
}

void CFlatToolBar::setHot(QToolButton* button)
{
    if (m_hot == button)
        return;
    // update only queues a repaint, so the old button is painted after m_hot has changed and loses
    // its border.
    if (m_hot)
        m_hot->update();
    m_hot = button;
    if (button) {
        button->update();
        m_hotTimer.start();
    } else {
        m_hotTimer.stop();
    }
}

void CFlatToolBar::checkHot()
{
    // A leave that never came (the mouse went straight into another window)
    // still clears the hot border.
    if (m_hot && !rect().contains(mapFromGlobal(QCursor::pos())))
        setHot(nullptr);
}

void CFlatToolBar::contextMenuEvent(QContextMenuEvent* e)
{
    if (m_speedMenu)
        m_speedMenu->popup(e->globalPos());
    // Accepted even without a menu; otherwise the event would go on to the main window, which
    // would offer its own list of toolbars.
    e->accept();
}
