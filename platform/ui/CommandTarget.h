#pragma once

#include <QString>

#include <functional>
#include <vector>

// What an update handler may change about a command's menu item or button.
class CmdUI
{
public:
    explicit CmdUI(int id) : m_id(id) {}
    int id() const { return m_id; }

    void Enable(bool on = true) { m_enabled = on; m_enableSet = true; }
    void SetCheck(int state = 1) { m_check = state; m_checkSet = true; }
    void SetRadio(bool on = true) { SetCheck(on ? 1 : 0); }
    void SetText(const QString& text) { m_text = text; m_textSet = true; }

    bool enabled() const { return m_enabled; }
    bool enableSet() const { return m_enableSet; }
    int check() const { return m_check; }
    bool checkSet() const { return m_checkSet; }
    QString text() const { return m_text; }
    bool textSet() const { return m_textSet; }

private:
    int m_id;
    bool m_enabled = true;
    bool m_enableSet = false;
    int m_check = 0;
    bool m_checkSet = false;
    QString m_text;
    bool m_textSet = false;
};

// Anything that can handle commands: views, documents, frames, the application.
// Handlers are registered per id or id range, with optional update handlers
// that enable, check or set the text of the command's items.
class CommandTarget
{
public:
    using Handler = std::function<void(int id)>;
    using UpdateHandler = std::function<void(CmdUI&)>;

    virtual ~CommandTarget() = default;

    void onCommand(int id, std::function<void()> handler);
    void onCommandRange(int first, int last, Handler handler);
    void onUpdate(int id, UpdateHandler handler);
    void onUpdateRange(int first, int last, UpdateHandler handler);

    // Runs this target's handler for `id`; false when it has none.
    virtual bool OnCmdMsg(int id);
    // Runs this target's update handler for `ui`; false when it has none.
    virtual bool OnUpdateCmdUI(CmdUI& ui);
    // Whether this target has a command handler for `id`.
    virtual bool HasCommandHandler(int id) const;

private:
    struct Entry {
        int first;
        int last;
        Handler command;
        UpdateHandler update;
    };
    std::vector<Entry> m_entries;
};
