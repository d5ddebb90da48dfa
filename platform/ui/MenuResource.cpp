/*
 * Turns menu text into trees of items, looks commands up in those trees and builds Qt menus from
 * them. Text goes through parse(), directly or from a file by way of load(), and ends up in
 * m_menus under its menu number. The lookups and build() read from there, so a number that was not
 * parsed gives an empty result rather than an error. build() makes the top-level menus and leaves
 * their contents to fill(), which calls itself for nested popups and works with or without a
 * router.
 */
#include "platform/ui/MenuResource.h"

#include "platform/ui/CommandRouter.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>

// The bytes are read as UTF-8. Only a failure to open is reported here; an empty file parses as no
// menus and succeeds.
bool MenuResource::load(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    return parse(QString::fromUtf8(f.readAll()), error);
}

// Menus already held stay, except that a header with a known number starts that menu afresh, so a
// later block replaces an earlier one. After a failure, what was read up to the bad line remains
// in m_menus.
bool MenuResource::parse(const QString& text, QString* error)
{
    auto fail = [error](int line, const QString& why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return false;
    };
    static const QRegularExpression header(QStringLiteral("^\\[(\\d+)\\]$"));
    QList<Item>* top = nullptr;
    // The open popups, one per indent level.
    QList<QList<Item>*> levels;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        // The header has to fill the line from its first column. Once a menu is open, an indented
        // "[128]" is taken as a popup's title instead.
        const auto m = header.match(line);
        if (m.hasMatch()) {
            const int id = m.captured(1).toInt();
            m_menus[id].clear();
            top = &m_menus[id];
            levels = {top};
            continue;
        }
        if (!top)
            return fail(n + 1, QStringLiteral("item before any menu"));
        int indent = 0;
        while (indent < line.size() && line[indent] == QLatin1Char(' '))
            ++indent;
        if (indent % 2)
            return fail(n + 1, QStringLiteral("odd indent"));
        // A line may go at most one level deeper than the innermost open popup. Right after a
        // top-level popup, levels holds two lists, so an indent of 0 or 2 is accepted and 4 is
        // refused.
        const int level = indent / 2;
        if (level >= levels.size())
            return fail(n + 1, QStringLiteral("indent without a popup"));
        // Deeper popups are closed before the append below. With menu, File and Recent open, an
        // item at indent 2 has level 1, so Recent is dropped and the item goes into File. The
        // order also keeps the pointers valid: an append can move the items of its list, and a
        // pointer to the children of one of them would then dangle.
        levels.erase(levels.begin() + level + 1, levels.end());
        const QString body = line.mid(indent);
        Item item;
        if (body == QLatin1String("-")) {
            // Blank lines were skipped above, so body has a first character. A leading digit marks
            // a command, which means a popup title cannot begin with one.
            item.kind = Item::Separator;
        } else if (body[0].isDigit()) {
            const QStringList parts = body.split(QLatin1Char('\t'));
            bool ok = false;
            // "57600<TAB>&New...<TAB>Ctrl+N" splits into id, text and accelerator. Without the
            // third part the accelerator stays empty, and fill() then sets no shortcut.
            item.id = parts[0].toInt(&ok);
            if (!ok || parts.size() < 2 || parts.size() > 3 || parts[1].isEmpty())
                return fail(n + 1, QStringLiteral("malformed item"));
            item.text = parts[1];
            if (parts.size() == 3)
                item.accelerator = parts[2];
        } else {
            item.kind = Item::Popup;
            item.text = body;
        }
        QList<Item>* into = levels.last();
        into->append(item);
        // The pointer has to be to the copy stored in the list; the children of the local item
        // would be gone on the next pass.
        if (item.kind == Item::Popup)
            levels.append(&into->last().children);
    }
    return true;
}

namespace {
// Appends the commands in the order a reader meets them, going into each popup where it stands.
// Popups and separators are not put out themselves.
void collect(const QList<MenuResource::Item>& items, QList<MenuResource::Item>& out)
{
    for (const MenuResource::Item& i : items) {
        if (i.kind == MenuResource::Item::Command)
            out.append(i);
        collect(i.children, out);
    }
}
}

QList<MenuResource::Item> MenuResource::commands(int menuId) const
{
    QList<Item> out;
    collect(m_menus.value(menuId), out);
    return out;
}

// If an id occurs more than once in the menu, the first one in depth-first order is returned.
MenuResource::Item MenuResource::find(int menuId, int commandId) const
{
    for (const Item& i : commands(menuId))
        if (i.id == commandId)
            return i;
    return Item();
}

// Rewrites the key names into those Qt parses: "Ctrl+Left Arrow" becomes "Ctrl+Left", and
// "Alt+Enter" becomes "Alt+Return", because in Qt Enter is the keypad's key. "Ctrl+Plus" becomes
// "Ctrl++".
QKeySequence MenuResource::keySequence(const QString& accelerator)
{
    QStringList keys = accelerator.split(QLatin1Char('+'));
    for (QString& k : keys) {
        k = k.trimmed();
        if (k.endsWith(QLatin1String(" Arrow")))
            k.chop(6);
        if (k == QLatin1String("Enter"))
            k = QStringLiteral("Return");
        else if (k == QLatin1String("Plus"))
            k = QStringLiteral("+");
        else if (k == QLatin1String("Minus"))
            k = QStringLiteral("-");
    }
    // Qt writes a "+" key as the last of the parts ("Ctrl++").
    return QKeySequence(keys.join(QLatin1Char('+')));
}

// Items are added after whatever the menu already holds.
void MenuResource::fill(QMenu* menu, const QList<Item>& items, CommandRouter* router)
{
    for (const Item& i : items) {
        switch (i.kind) {
        case Item::Separator:
            menu->addSeparator();
            break;
        case Item::Popup: {
            QMenu* sub = menu->addMenu(i.text);
            fill(sub, i.children, router);
            break;
        }
        case Item::Command: {
            QAction* a = menu->addAction(i.text);
            if (!i.accelerator.isEmpty()) {
                a->setShortcut(keySequence(i.accelerator));
                a->setShortcutContext(Qt::WindowShortcut);
            }
            // Without a router the id travels in the action's data, where the code that handles
            // the action can read it.
            if (router)
                router->bind(a, i.id);
            else
                a->setData(i.id);
            break;
        }
        }
    }
    // As the function runs once per nested popup, each submenu is watched too, not just the
    // outermost one.
    if (router)
        router->watchMenu(menu);
}

// Commands and separators standing directly at the top of a menu are skipped, since only popups
// become a QMenu. The menus are owned by `parent` but not placed anywhere; that is left to the
// caller.
QList<QMenu*> MenuResource::build(int menuId, CommandRouter* router, QWidget* parent) const
{
    QList<QMenu*> out;
    for (const Item& i : m_menus.value(menuId)) {
        if (i.kind != Item::Popup)
            continue;
        auto* popup = new QMenu(i.text, parent);
        fill(popup, i.children, router);
        out.append(popup);
    }
    return out;
}
