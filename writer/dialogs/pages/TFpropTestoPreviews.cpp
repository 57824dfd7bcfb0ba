// The page properties' previews of the header, footer and next-slide pages:
// read-only frame sets on the main document. A page link followed inside one
// makes its page the choice; "Indietro" shows the page before and brings back
// the choice that went with it.
#include "writer/dialogs/pages/TFpropTesto.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "writer/dialogs/base/PageBrowser.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QToolButton>

namespace kq {

namespace {

constexpr int kTFpropTestoPreviewsHere = 2; // "definita qui" of RGhead and RGfoot

TXBKoggetto* livePageTFpropTestoPreviews(TXBKoggetto* object)
{
    return object && object->Kind() == testoHtml && !object->IsFree() ? object : nullptr;
}

} // namespace

TInsiemeCornici* TFpropTesto::makePreview(QWidget* parent, const char* name)
{
    auto* preview = new TInsiemeCornici(parent);
    preview->setObjectName(QString::fromLatin1(name));
    preview->SetReadOnly(true);
    preview->SetAutoJump(true);
    preview->SetLinkedXBKset(m_host.document);
    preview->setMinimumSize(120, 80);
    return preview;
}

void TFpropTesto::connectPreviews()
{
    for (TInsiemeCornici* preview : {ICheader, ICfooter, icCambia})
        connect(preview, &TXBKCustomFrameSet::OnDoLink, this, [this, preview](QObject*, TXBKoggetto* object) {
            Guarded([this, preview, object] { linkFollowed(preview, object); });
        });
    ConnectGuarded(SpeedButton2, &QToolButton::clicked, [this] { goBack(ICheader); });
    ConnectGuarded(SpeedButton4, &QToolButton::clicked, [this] { goBack(ICfooter); });
    ConnectGuarded(BindietroC, &QToolButton::clicked, [this] { goBack(icCambia); });
    // A page reached by a link in the frame's preview is the frame's page.
    connect(Pages->Preview, &TXBKCustomFrameSet::OnDoLink, this, [this](QObject*, TXBKoggetto* object) {
        Guarded([this, object] {
            if (TXBKoggetto* page = livePageTFpropTestoPreviews(object); page && m_framePrepared && RGnuova->checkedId() != 2)
                frameListChosen(page->Index());
        });
    });
    RegisterPreview([this] {
        for (TInsiemeCornici* preview : {Pages->Preview, ICheader, ICfooter, icCambia})
            preview->update();
    });
}

void TFpropTesto::showInPreview(TInsiemeCornici* preview, TXBKoggetto* page)
{
    preview->Clear();
    if (page)
        preview->SetMainPageNumber(page->Index());
}

void TFpropTesto::linkFollowed(TInsiemeCornici* preview, TXBKoggetto* object)
{
    // Links to anything but a page are ignored.
    TXBKoggetto* page = livePageTFpropTestoPreviews(object);
    if (!page)
        return;
    if (preview->MainPageNumber() != page->Index())
        preview->SetMainPageNumber(page->Index());
    if (preview == icCambia) {
        m_beforeSlide = {0, m_nextSlide, true};
        m_nextSlide = page;
        showSlideChoice();
        return;
    }
    const bool head = preview == ICheader;
    QButtonGroup* group = head ? RGhead : RGfoot;
    TXBKoggetto*& chosen = head ? m_header : m_footer;
    (head ? m_beforeHeader : m_beforeFooter) = {group->checkedId(), chosen, true};
    chosen = page;
    group->button(kTFpropTestoPreviewsHere)->setChecked(true);
}

void TFpropTesto::goBack(TInsiemeCornici* preview)
{
    preview->GoLastVisited();
    if (preview == icCambia) {
        if (m_beforeSlide.saved) {
            m_nextSlide = m_beforeSlide.page;
            showSlideChoice();
        }
        return;
    }
    const bool head = preview == ICheader;
    const Choice& before = head ? m_beforeHeader : m_beforeFooter;
    if (!before.saved)
        return;
    (head ? m_header : m_footer) = before.page;
    if (QAbstractButton* radio = (head ? RGhead : RGfoot)->button(before.radio))
        radio->setChecked(true);
}

} // namespace kq
