/*
 * Keeps the forms in m_order, least recently used first: a fetch moves its entry to the back, then
 * Evict frees from the front until the limit holds. Entries are keyed by the address of the
 * caller's variable and hold QPointers, so a form deleted elsewhere simply drops out.
 */
#include "writer/dialogs/base/DialogCache.h"

#include "writer/dialogs/base/DialogBase.h"

#include <QDialog>

namespace kq {

DialogCache::DialogCache(QWidget& owner, std::function<int()> limit) : m_owner(owner), m_limit(std::move(limit)) {}

DialogCache::~DialogCache() { Clear(); }

void DialogCache::Added(const void* variable, QWidget* form)
{
    // Taking out the old entry first keeps one per variable and makes the push a move to the back.
    std::erase_if(m_order, [&](const Entry& e) { return e.variable == variable || !e.form; });
    m_order.push_back({variable, form});
}

void DialogCache::Used(const void* variable, QWidget* form)
{
    // A variable the cache did not fill (a form made elsewhere) joins it now.
    Added(variable, form);
}

bool DialogCache::InUse(const QWidget& form)
{
    if (form.isVisible())
        return true;
    // A dialog already hidden may not have returned from exec() yet.
    const auto* dialog = qobject_cast<const DialogBase*>(&form);
    return dialog && dialog->ModalLoopRunning();
}

void DialogCache::Evict(const QWidget* keep)
{
    std::erase_if(m_order, [](const Entry& e) { return !e.form; });
    const size_t limit = size_t(std::max(kMinLimit, m_limit ? m_limit() : kMinLimit));
    for (auto it = m_order.begin(); m_order.size() > limit && it != m_order.end();) {
        QWidget* form = it->form.data();
        if (form == keep || InUse(*form)) {
            ++it;
            continue;
        }
        it = m_order.erase(it);
        delete form; // its variable, a QPointer, becomes null
    }
}

void DialogCache::Clear()
{
    // Emptied first, so code run by a closing form finds no entry for a form being destroyed.
    std::vector<Entry> order = std::move(m_order);
    m_order.clear();
    for (Entry& e : order) {
        QWidget* form = e.form.data();
        if (!form)
            continue;
        const auto* dialog = qobject_cast<const DialogBase*>(form);
        if (dialog && dialog->ModalLoopRunning()) {
            // Its exec() is still on the stack, so deletion must wait until that has returned.
            static_cast<QDialog*>(form)->reject();
            form->deleteLater();
        } else {
            delete form;
        }
    }
}

std::vector<QWidget*> DialogCache::Forms() const
{
    std::vector<QWidget*> forms;
    for (const Entry& e : m_order)
        if (e.form)
            forms.push_back(e.form.data());
    return forms;
}

} // namespace kq
