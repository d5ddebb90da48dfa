#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>

class CommandRouter;
class QMenu;
class QWidget;

// Menus kept as data: a text resource of numbered menus, each a tree of
// popups, command items and separators. Command items keep their id, their
// text with "&" mnemonics and their accelerator as written ("Ctrl+N",
// "Alt+Enter", "Ctrl+Left Arrow", "Plus").
//
//   [128]
//   &File
//     57600<TAB>&New...<TAB>Ctrl+N
//     -
//     &Recent
//       ...
//
// Two blanks of indent per level; "#" starts a comment line.
class MenuResource
{
public:
    struct Item {
        enum Kind { Command, Separator, Popup };
        Kind kind = Command;
        int id = 0;
        QString text;
        QString accelerator;
        QList<Item> children;
    };

    // Reads the resource (or file); false with a message when a line is malformed.
    bool load(const QString& path, QString* error = nullptr);
    bool parse(const QString& text, QString* error = nullptr);

    bool contains(int menuId) const { return m_menus.contains(menuId); }
    // The top-level popups of a menu.
    QList<Item> menu(int menuId) const { return m_menus.value(menuId); }
    // Every command item of a menu, depth first.
    QList<Item> commands(int menuId) const;
    // The command item of a menu with this id, or a null item (id 0).
    Item find(int menuId, int commandId) const;

    // Builds the popups of a menu as children of `parent`; every command item
    // becomes an action bound to the router (so its state follows the update
    // rules) with the accelerator as its shortcut. Popups are watched so their
    // items are updated before they open.
    QList<QMenu*> build(int menuId, CommandRouter* router, QWidget* parent) const;
    // Fills an existing menu with the items of a list.
    static void fill(QMenu* menu, const QList<Item>& items, CommandRouter* router);

    // The key sequence for an accelerator text as the resources write it.
    static QKeySequence keySequence(const QString& accelerator);

private:
    QHash<int, QList<Item>> m_menus;
};
