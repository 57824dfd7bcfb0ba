#pragma once
// How the examples and presentation viewer follows the links clicked in it:
// as a secondary window does, except that it is never a pop-up, its plain
// links to other hypertexts open in itself, and a close link marked for the
// main window closes the viewer.

#include "writer/dialogs/windows/ViewerLinks.h"
#include "writer/dialogs/user/TFdemo.h"

namespace kq {

class TFdemo::Links final : public ViewerLinks {
public:
    explicit Links(TFdemo& window)
        : ViewerLinks(window.m_windows, window.m_preview, window.m_navigating), m_window(window)
    {
    }

    // The preview's link handler.
    void Follow(QObject* source, TXBKoggetto* obj);

protected:
    void OpenQuilLink(const std::string& address) override { m_window.OpenQuilLink(address); }
    void CloseOwnWindow() override;

private:
    TFdemo& m_window;
};

} // namespace kq
