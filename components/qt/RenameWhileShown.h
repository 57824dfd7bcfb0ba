#pragma once
// A click on a name already selected starts its rename once the double-click
// interval has passed. A view hidden meanwhile (its dialog closed by Ok)
// starts none: else the rename would open over the name the next time the
// dialog shows, and take the clicks meant for the list.

#include <QAbstractItemView>
#include <QHideEvent>
#include <QMouseEvent>

namespace kq {

template <class View>
class RenameWhileShown : public View {
public:
    using View::View;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        const QModelIndex at = this->indexAt(e->position().toPoint());
        m_pressedSelected = at.isValid() && this->selectionModel() && this->selectionModel()->isSelected(at);
        View::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (m_pressedSelected)
            m_clickHides = m_hides;
        View::mouseReleaseEvent(e);
    }
    void hideEvent(QHideEvent* e) override
    {
        ++m_hides;
        View::hideEvent(e);
    }
    bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* e) override
    {
        // The delayed rename comes as an edit of every trigger and no event.
        if (trigger == QAbstractItemView::AllEditTriggers && !e) {
            const bool stale = m_clickHides >= 0 && m_clickHides != m_hides;
            m_clickHides = -1;
            if (stale)
                return false;
        }
        return View::edit(index, trigger, e);
    }

private:
    bool m_pressedSelected = false;
    int m_hides = 0;
    int m_clickHides = -1;
};

} // namespace kq
