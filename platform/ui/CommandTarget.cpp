/*
 * Keeps a target's handlers in one list, in order of registration; an entry carries either a
 * command handler or an update handler. Running, updating and probing a command each scan that
 * list and stop at the first entry of the right kind whose range, both ends included, holds the
 * id.
 */
#include "platform/ui/CommandTarget.h"

void CommandTarget::onCommand(int id, std::function<void()> handler)
{
    m_entries.push_back({id, id, [h = std::move(handler)](int) { h(); }, {}});
}

void CommandTarget::onCommandRange(int first, int last, Handler handler)
{
    m_entries.push_back({first, last, std::move(handler), {}});
}

void CommandTarget::onUpdate(int id, UpdateHandler handler) { m_entries.push_back({id, id, {}, std::move(handler)}); }

void CommandTarget::onUpdateRange(int first, int last, UpdateHandler handler)
{
    m_entries.push_back({first, last, {}, std::move(handler)});
}

bool CommandTarget::OnCmdMsg(int id)
{
    // Registration order decides: with 100 to 199 registered before 150, id 150 goes to the
    // range's handler.
    for (const Entry& e : m_entries) {
        if (e.command && id >= e.first && id <= e.last) {
            e.command(id);
            return true;
        }
    }
    return false;
}

bool CommandTarget::OnUpdateCmdUI(CmdUI& ui)
{
    for (const Entry& e : m_entries) {
        if (e.update && ui.id() >= e.first && ui.id() <= e.last) {
            e.update(ui);
            return true;
        }
    }
    return false;
}

bool CommandTarget::HasCommandHandler(int id) const
{
    for (const Entry& e : m_entries)
        if (e.command && id >= e.first && id <= e.last)
            return true;
    return false;
}
