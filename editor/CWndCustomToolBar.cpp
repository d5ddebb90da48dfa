/*
 * Builds a toolbar from a text resource that is parsed once, and keeps the user's arrangement in
 * the registry. LoadToolBar records the id under which SaveState and RestoreState store the
 * layout, so it has to run before them. Customizing goes through a dialog, with onBeginAdjust
 * saving the layout and onReset reading it back.
 */
#include "editor/CWndCustomToolBar.h"

#include "editor/EditorModal.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/ToolBarCustomizeDialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QRegularExpression>

namespace {

// The sections of the toolbar resource: "131" the buttons, "131 default" the layout.
const QHash<QString, QList<int>>& toolbarResource()
{
    // Parsed on the first call and kept for the rest of the run. If the resource cannot be opened
    // the map stays empty, and LoadToolBar then returns false for every id.
    static const QHash<QString, QList<int>> sections = [] {
        QHash<QString, QList<int>> out;
        QFile f(QStringLiteral(":/editor/toolbars.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        QString current;
        for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            if (line.startsWith(QLatin1Char('['))) {
                // Drops the brackets, so "[131 default]" becomes the key "131 default". Trimming
                // has already removed a carriage return at the line's end.
                current = line.mid(1, line.size() - 2);
                // The bare index creates the section even when no ids follow, so LoadToolBar finds
                // an empty toolbar instead of reporting a missing one.
                out[current];
                continue;
            }
            for (const QString& id : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                out[current].append(id.toInt());
        }
        return out;
    }();
    return sections;
}

}

QString CWndCustomToolBar::RegistryKey() { return QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Pivra"); }

CWndCustomToolBar::CWndCustomToolBar(const QString& title, QWidget* parent) : CustomizableToolBar(title, parent)
{
    setIconSize(QSize(16, 16));
}

QList<int> CWndCustomToolBar::ResourceButtons(int id) { return toolbarResource().value(QString::number(id)); }

QList<int> CWndCustomToolBar::DefaultButtons(int id)
{
    return toolbarResource().value(QString::number(id) + QStringLiteral(" default"));
}

bool CWndCustomToolBar::LoadToolBar(int id, const std::function<QAction*(const Button&)>& makeAction)
{
    m_nToolBarId = id;
    if (!toolbarResource().contains(QString::number(id)))
        return false;
    QList<Button> buttons;
    for (int command : ResourceButtons(id)) {
        Button b;
        b.id = command;
        buttons.append(b);
    }
    setButtons(buttons, makeAction);
    setDefaultLayout(DefaultButtons(id));
    // The bar starts with all the buttons in resource order; the default layout is only handed
    // over in the line before.
    setButtonLayout(ResourceButtons(id));
    return true;
}

bool CWndCustomToolBar::SaveState() { return saveLayout(RegistryKey(), QString::number(m_nToolBarId)); }

bool CWndCustomToolBar::RestoreState()
{
    const bool ok = restoreLayout(RegistryKey(), QString::number(m_nToolBarId));
    // The geometry is refreshed even when no layout could be restored; the result still tells
    // which it was.
    onToolBarChange();
    return ok;
}

void CWndCustomToolBar::Customize()
{
    ToolBarCustomizeDialog dlg(this, parentWidget());
    EditorModal::run(dlg);
}

QString CWndCustomToolBar::buttonInfoText(const Button& b) const
{
    // The part of the command's prompt after its first line break is its short name.
    const QString prompt = StringTable::text(b.id);
    // A prompt "Open a file\nOpen" gives "Open". Without a line break the whole prompt is used,
    // and without a prompt the button's own text.
    const int nl = prompt.indexOf(QLatin1Char('\n'));
    if (nl >= 0)
        return prompt.mid(nl + 1);
    return prompt.isEmpty() ? b.text : prompt;
}

// The layout from before customizing is kept, so Reset can bring it back.
void CWndCustomToolBar::onBeginAdjust() { SaveState(); }

// Reads the value written by onBeginAdjust, so it returns to the layout from before the adjusting
// and not to the built-in default.
void CWndCustomToolBar::onReset() { RestoreState(); }

void CWndCustomToolBar::onToolBarChange() { updateGeometry(); }


void CWndCustomToolBar::contextMenuEvent(QContextMenuEvent* e)
{
    if (m_speedMenu) {
        m_speedMenu->popup(e->globalPos());
        // Accepting the event keeps it from going on to the parent widget, which could open a menu
        // of its own.
        e->accept();
        return;
    }
    CustomizableToolBar::contextMenuEvent(e);
}
