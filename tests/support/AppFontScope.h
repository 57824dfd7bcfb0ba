#pragma once
// The application's font for a scope, and the shown view of a kind: what the
// form-field size tests of both programs share.
#include <QApplication>
#include <QFont>
#include <QWidget>

namespace kq::test {

class AppFontScope {
public:
    explicit AppFontScope(const QFont& font) : m_saved(QApplication::font()) { QApplication::setFont(font); }
    ~AppFontScope() { QApplication::setFont(m_saved); }
    AppFontScope(const AppFontScope&) = delete;
    AppFontScope& operator=(const AppFontScope&) = delete;

private:
    QFont m_saved;
};

// The first visible child of kind View under parent.
template <class View>
View* shownChild(const QWidget& parent)
{
    for (View* view : parent.findChildren<View*>())
        if (view->isVisible())
            return view;
    return nullptr;
}

} // namespace kq::test
