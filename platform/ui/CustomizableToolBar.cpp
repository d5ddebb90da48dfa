/*
 * Turns a list of command ids into the buttons a toolbar shows, and stores that list in the
 * registry as bytes. Loading the buttons fills the table of actions by id and forgets the shown
 * layout, so a layout has to be set or restored afterwards. Decoding checks ids against the same
 * table, which is why buttons must be loaded before a restore.
 */
#include "platform/ui/CustomizableToolBar.h"

#include "platform/RegistryStore.h"

#include <QAction>
#include <QEvent>
#include <QtEndian>

CustomizableToolBar::CustomizableToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

void CustomizableToolBar::setButtons(const QList<Button>& buttons,
                                     const std::function<QAction*(const Button&)>& makeAction)
{
    clear();
    // clear() only takes the actions off the bar; the bar owns them, so they are deleted here.
    qDeleteAll(m_actions);
    m_actions.clear();
    m_buttons = buttons;
    for (const Button& b : m_buttons) {
        QAction* a = makeAction ? makeAction(b) : nullptr;
        if (!a)
            a = new QAction(b.icon, b.text, this);
        // Takes over an action from makeAction too, since the next load deletes it.
        a->setParent(this);
        m_actions.insert(b.id, a);
    }
    m_layout.clear();
}

QString CustomizableToolBar::buttonInfoText(const Button& b) const
{
    if (!b.text.isEmpty())
        return b.text;
    QAction* a = actionFor(b.id);
    return a ? a->text() : QString::number(b.id);
}

bool CustomizableToolBar::offers(int id) const { return m_actions.contains(id); }

void CustomizableToolBar::setButtonLayout(const QList<int>& ids)
{
    clear();
    m_layout.clear();
    for (int id : ids) {
        if (id == kSeparator) {
            addSeparator();
        } else if (QAction* a = m_actions.value(id)) {
            // A button shows at most once; the layout may not name it twice.
            if (m_layout.contains(id))
                continue;
            addAction(a);
            // Tooltip events go to the button's widget, not the bar, and adding an action makes a
            // new widget, so each layout installs the filter again.
            if (QWidget* w = widgetForAction(a))
                w->installEventFilter(this);
        } else {
            continue;
        }
        // Records only what was really added, so a save never writes skipped ids.
        m_layout.append(id);
    }
}

QByteArray CustomizableToolBar::encodeLayout(const QList<int>& ids)
{
    // Four bytes per id, low byte first: {5, -1} becomes 05 00 00 00 FF FF FF FF.
    QByteArray out(int(ids.size()) * 4, '\0');
    for (int i = 0; i < ids.size(); ++i)
        qToLittleEndian<qint32>(ids[i], out.data() + 4 * i);
    return out;
}

bool CustomizableToolBar::decodeLayout(const QByteArray& bytes, QList<int>& ids) const
{
    ids.clear();
    if (bytes.size() % 4)
        return false;
    for (int i = 0; i < bytes.size(); i += 4) {
        const int id = qFromLittleEndian<qint32>(bytes.constData() + i);
        // On failure `ids` may already hold the ids before the bad one, so callers must not use
        // it.
        if (id != kSeparator && !offers(id))
            return false;
        ids.append(id);
    }
    return true;
}

bool CustomizableToolBar::saveLayout(const QString& key, const QString& valueName) const
{
    return RegistryStore::instance().writeBinary(key, valueName, encodeLayout(m_layout));
}

bool CustomizableToolBar::restoreLayout(const QString& key, const QString& valueName)
{
    RegistryStore& store = RegistryStore::instance();
    bool present = false;
    QByteArray bytes = store.readBinary(key, valueName, &present);
    if (!present && !store.value(key, valueName) && !m_defaultLayout.isEmpty()) {
        bytes = encodeLayout(m_defaultLayout);
        store.writeBinary(key, valueName, bytes);
        present = true;
    }
    QList<int> ids;
    if (!present || !decodeLayout(bytes, ids)) {
        setButtonLayout(m_defaultLayout);
        return false;
    }
    // A stored value of zero bytes decodes to an empty layout and counts as success.
    setButtonLayout(ids);
    return true;
}

void CustomizableToolBar::setToolTipsEnabled(bool on) { m_toolTips = on; }

bool CustomizableToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !m_toolTips)
        return true;
    return QToolBar::eventFilter(watched, event);
}
