#pragma once
// The main window's cache of its most used dialogs. Each cached class has
// one variable (a QPointer held by the main window); Fetch makes the form on
// first use and keeps it for the next, up to a limit of live forms, the
// least recently used going first. A form that is shown or whose modal loop
// runs is never freed: the cache then holds more than the limit until a
// later fetch can free one. Freed forms leave their variables null, so the
// next use makes them again.
//
//     QPointer<TFimmagini> FImmagini;                  // in the main window
//     TFimmagini& chooser = cache.Fetch(FImmagini, [&] { return new TFimmagini(services, mainWindow); });
//     chooser.Mode = 1;                                // the dialog's fields
//     if (chooser.exec() == DialogBase::kResultOk) ...
//
// The owner window is disabled while a form is made and enabled again on
// every exit; a constructor that throws leaves the variable null.

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace kq {

class DialogCache {
public:
    // owner: the window disabled while fetching; limit() is read at each
    // fetch (at least 3).
    DialogCache(QWidget& owner, std::function<int()> limit);
    ~DialogCache();
    DialogCache(const DialogCache&) = delete;
    DialogCache& operator=(const DialogCache&) = delete;

    static constexpr int kMinLimit = 3;

    template <class T, class Make>
    T& Fetch(QPointer<T>& variable, Make make)
    {
        EnabledGuard enabled(m_owner);
        if (!variable) {
            T* form = make();
            variable = form;
            Added(&variable, form);
        } else {
            Used(&variable, variable.data());
        }
        Evict(variable.data());
        return *variable;
    }

    // Frees every cached form (the main window closes, before its document
    // goes). A form in its modal loop is closed and freed when the loop ends.
    void Clear();
    // The forms alive, least recently used first.
    std::vector<QWidget*> Forms() const;

private:
    class EnabledGuard {
    public:
        explicit EnabledGuard(QWidget& w) : m_w(&w), m_was(w.isEnabled()) { w.setEnabled(false); }
        ~EnabledGuard()
        {
            if (m_w)
                m_w->setEnabled(m_was);
        }
        EnabledGuard(const EnabledGuard&) = delete;
        EnabledGuard& operator=(const EnabledGuard&) = delete;

    private:
        QPointer<QWidget> m_w;
        bool m_was;
    };
    struct Entry {
        const void* variable;
        QPointer<QWidget> form;
    };
    void Added(const void* variable, QWidget* form);
    void Used(const void* variable, QWidget* form);
    void Evict(const QWidget* keep);
    static bool InUse(const QWidget& form);

    QWidget& m_owner;
    std::function<int()> m_limit;
    std::vector<Entry> m_order; // least recently used first
};

} // namespace kq
