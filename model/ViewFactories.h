#pragma once
// Screen and print views of objects are made by the editor and the printer,
// which register one factory per kind with a document's services. The model
// only keeps the weak handles it is handed; it never includes a widget header.

#include "model/TOggettiHel.h"
#include "model/ViewHandle.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace kq {

class TXBKoggetto;

// Makes the view of an object (an empty handle when its state gets none).
// The factory does everything the view needs: registering it, binding it to
// the object, copying the owner's settings.
using ViewFactory = std::function<ViewHandle(TXBKoggetto& object, QObject* owner)>;

struct ViewExtent {
    int width = 0;
    int height = 0;
    bool operator==(const ViewExtent&) const = default;
};

// What the model asks of the views it was handed. The editor and the
// printer install one implementation next to their factories.
class ViewServices {
public:
    enum class PrintClass { Table, Rectangle, Other };

    virtual ~ViewServices() = default;
    // Width and height of a screen or print view.
    virtual ViewExtent Extent(QObject* view) const = 0;
    // The index the view is registered under in its page view's control
    // registry; for a table view, its text box's own index.
    virtual std::int32_t InlineIndex(QObject* view) const = 0;
    // Whether the view takes no room in the line in the given state; false
    // for views that never hide.
    virtual bool HiddenWhenReadOnly(QObject* view, bool readOnly) const = 0;
    virtual PrintClass PrintViewClass(QObject* printView) const = 0;
    // Writes the view's state back into its object (a table's cell
    // backgrounds, another view's values).
    virtual void StoreToObject(QObject* view) const = 0;
};

// The view factories of one document's services.
class ViewFactories {
public:
    // Kinds outside the kind table are ignored.
    void RegisterControlFactory(std::uint8_t kind, ViewFactory factory);
    void RegisterPrintControlFactory(std::uint8_t kind, ViewFactory factory);
    // Frees a view the object made earlier, before a new one is made.
    void RegisterViewDisposer(std::function<void(QObject*)> disposer) { m_disposer = std::move(disposer); }
    void RegisterViewServices(std::shared_ptr<const ViewServices> services) { m_services = std::move(services); }

    const ViewFactory* ControlFactoryFor(std::uint8_t kind) const;
    const ViewFactory* PrintControlFactoryFor(std::uint8_t kind) const;
    void DisposeView(QObject* view) const;
    const ViewServices* Services() const { return m_services.get(); }
    const std::shared_ptr<const ViewServices>& SharedServices() const { return m_services; }

private:
    std::array<ViewFactory, kKindCount> m_controls;
    std::array<ViewFactory, kKindCount> m_printControls;
    std::function<void(QObject*)> m_disposer;
    std::shared_ptr<const ViewServices> m_services;
};

} // namespace kq
