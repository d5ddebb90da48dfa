#include "animator/CFlatToolBar.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QRegularExpression>

namespace {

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

}

CFlatToolBar::CFlatToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
    setIconSize(QSize(16, 15));
}

QList<int> CFlatToolBar::ResourceButtons(int id) { return toolbarResource().value(id); }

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

void CFlatToolBar::contextMenuEvent(QContextMenuEvent* e)
{
    if (m_speedMenu)
        m_speedMenu->popup(e->globalPos());
    e->accept();
}
