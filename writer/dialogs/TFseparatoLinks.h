#pragma once
// How a secondary viewer window follows the links clicked in it.

#include "writer/dialogs/TFseparato.h"
#include "writer/dialogs/windows/ViewerLinks.h"

namespace kq {

class TFseparato::Links final : public ViewerLinks {
public:
    explicit Links(TFseparato& window)
        : ViewerLinks(window.m_windows, window.m_preview, window.m_navigating), m_window(window)
    {
    }

    // The preview's link handler.
    void Follow(QObject* source, TXBKoggetto* obj);
    // The preview shows the document of the object (the main one, its own
    // copy, or another file loaded into its own).
    void ShowDocumentOf(const TXBKoggetto& obj);

protected:
    void OpenQuilLink(const std::string& address) override;
    void CloseOwnWindow() override { m_window.PostClose(); }

private:
    TFseparato& m_window;
};

} // namespace kq
