// An object remembers its view weakly: freeing the view leaves no dangling
// pointer in the model.
#include "model/qt/WeakView.h"

#include "model/TXBKset.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace kq {
namespace {

// Answers from the live widget itself, so a dangling pointer would be read.
class WidgetViews : public ViewServices {
public:
    // The cast relies on the view being a widget, which holds for what the factory below creates.
    ViewExtent Extent(QObject* view) const override
    {
        auto* w = static_cast<QWidget*>(view);
        return {w->width(), w->height()};
    }
    std::int32_t InlineIndex(QObject* view) const override { return view->property("index").toInt(); }
    bool HiddenWhenReadOnly(QObject*, bool) const override { return false; }
    PrintClass PrintViewClass(QObject*) const override { return PrintClass::Other; }
    void StoreToObject(QObject* view) const override { view->setProperty("stored", true); }
};

// Checks the view's answers while it lives, then after it is deleted directly and after its parent
// is destroyed.
TEST(WeakView, AFreedViewIsNoLongerTheObjectsView)
{
    // Declared first so that it outlives the document and the views parented to it.
    QWidget pageView;
    auto services = std::make_shared<DocumentServices>();
    services->views.RegisterViewServices(std::make_shared<WidgetViews>());
    // The new widget belongs to its owner through the Qt parent link; the object gets only a weak
    // reference.
    services->views.RegisterControlFactory(tabellaHtml, [](TXBKoggetto&, QObject* owner) {
        auto* view = new QWidget(static_cast<QWidget*>(owner));
        view->resize(40, 12);
        view->setProperty("index", 4);
        return WeakView(view);
    });
    TXBKset set(services);
    auto made = std::make_unique<TXBKoggetto>(&set);
    (void)made->SetType(tabellaHtml);
    made->Clear();
    made->SetInUse();
    TXBKoggetto* table = TXBKoggetto::Register(std::move(made));

    QObject* view = table->CreateControl(&pageView);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(table->View(), view);
    // The 4 and the 40 by 12 come from the widget itself, through WidgetViews.
    EXPECT_EQ(table->GetInlineIndex(), 4);
    EXPECT_EQ(table->GetInlineExtent(false), (ViewExtent{40, 12}));

    delete view;
    EXPECT_EQ(table->View(), nullptr);
    // With no view left, the object answers -1 and an empty extent by itself, and UpdateFromView
    // must cope with the missing view.
    EXPECT_EQ(table->GetInlineIndex(), -1);
    EXPECT_EQ(table->GetInlineExtent(false), ViewExtent{});
    table->UpdateFromView();

    // Freeing the page view frees the views it holds.
    ASSERT_NE(table->CreateControl(&pageView), nullptr);
    // Parented to pageView, so it survives when gone is destroyed, which shows that the two views
    // are tracked separately.
    table->SetPrintView(WeakView(new QObject(&pageView)));
    {
        QWidget gone;
        table->SetView(WeakView(new QWidget(&gone)));
    }
    EXPECT_EQ(table->View(), nullptr);
    EXPECT_NE(table->PrintView(), nullptr);
}

} // namespace
} // namespace kq
