// Where the commands of one part of the window open the dialogs another
// part builds: the image chooser and image properties for the page and
// table dialogs, the frame-set properties, and the one insert path for the
// object commands.
#include "writer/MainForm.h"

#include "editor/qt/TMyyImage.h"
#include "editor/qt/TXBKbox.h"
#include "writer/PageDialogs.h"
#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/images/TFPropImm.h"
#include "writer/dialogs/images/TFimmagini.h"
#include "writer/dialogs/links/TWrapperPanel.h"
#include "writer/dialogs/links/WrapperHosts.h"
#include "writer/dialogs/pages/TFpropTesto.h"
#include "writer/dialogs/pages/TFpropCorn.h"

#include <QPointer>
#include <QString>

namespace kq::writer {

namespace {

constexpr const char* kTableNote =
    "E' possibile inserire  parametri HTML che saranno inseriti nel tag <TABLE>, senza alcun controllo.";

// A page's or a table's raw HTML in the wrapper panel; an unedited panel
// gives back the stream it was given.
class WrapperStreamPanel final : public TableHtmlPanel {
public:
    WrapperStreamPanel(DialogServices& services, TXBKset& document, QWidget* parent, WrapperHost host,
                       const char* note, WrapperReferencePicker pickReference)
        : m_panel(new TWrapperPanel(services, parent))
    {
        m_panel->SetCaption(QString::fromUtf8(note));
        SetUpWrapperPanel(*m_panel, host, &document, std::move(pickReference));
    }
    QWidget* Widget() override { return m_panel; }
    void SetValue(std::vector<std::uint8_t> bytes) override
    {
        m_loaded = std::move(bytes);
        m_panel->LoadFromStream(&m_loaded);
    }
    std::vector<std::uint8_t> Value() const override
    {
        SharedBytes stream = std::make_shared<const std::vector<std::uint8_t>>(m_loaded);
        m_panel->SaveToStream(stream);
        return stream ? *stream : std::vector<std::uint8_t>();
    }

private:
    TWrapperPanel* m_panel; // owned by its parent widget
    std::vector<std::uint8_t> m_loaded;
};

} // namespace

std::optional<ChosenImage> TMainForm::ChooseOneImage(std::int32_t preselected, std::uint8_t mode)
{
    TFimmagini& chooser = FetchImageChooser();
    chooser.Mode = mode;
    chooser.SelectRef = preselected;
    if (chooser.exec() != DialogBase::kResultOk || !chooser.ChosenObject)
        return std::nullopt;
    ChosenImage picked;
    picked.unregistered = chooser.TakeObject(chooser.ChosenObject);
    picked.chosen = picked.unregistered ? nullptr : chooser.ChosenObject;
    return picked;
}

std::unique_ptr<TableHtmlPanel> TMainForm::wrapperPanel(QWidget* parent, WrapperHost host, const char* note)
{
    return std::make_unique<WrapperStreamPanel>(dialogServices(), *m_document, parent, host, note,
                                                [this](QObject* sender, std::uint8_t code, std::int32_t& reference) {
                                                    PickReference(sender, code, reference);
                                                });
}

void TMainForm::plugDialogs()
{
    showExamples = [this](const std::filesystem::path& document) { ShowExamples(document); };
    PageDialogs dialogs = pageDialogs();
    dialogs.frameSetProperties = [this] { OpenFrameSetProperties(TFpropCorn::kTabFrames); };
    dialogs.backgroundPicture = [this](TXBKoggetto* preselected) {
        return ChooseOneImage(preselected ? preselected->GetRef() : -1);
    };
    dialogs.imageProperties = [this](TMyyImage& image) {
        TFPropImm& properties = FetchImageProperties();
        properties.PlacedImage = image.Object();
        properties.exec();
        properties.PlacedImage = nullptr;
    };
    dialogs.scriptPanel = [this](QWidget* parent) { return wrapperPanel(parent, WrapperHost::PageProperties, kScriptNote); };
    dialogs.album = [this](int tab) { OpenAlbum(tab < 0 ? 0 : tab); };
    dialogs.editImage = [this](TXBKoggetto* placed, TXBKoggetto*) { OpenImageEditor(0, placed); };
    dialogs.slides = [this](TXBKoggetto* page) { OpenSlides(page); };
    SetPageDialogs(std::move(dialogs));
    SetAlbumEditFile([this](QWidget*, TXBKoggetto* file) { OpenAlbum(1, file); });
    // The album adds pictures from the disk and other e-books.
    SetAlbumImageChooser([this](std::unique_ptr<TXBKoggetto>& made) -> TXBKoggetto* {
        TFimmagini& chooser = FetchImageChooser();
        chooser.Mode = 2;
        if (chooser.exec() != DialogBase::kResultOk || !chooser.ChosenObject)
            return nullptr;
        made = chooser.TakeObject(chooser.ChosenObject);
        return chooser.ChosenObject;
    });
    SetTableHtmlPanel([this](QWidget* parent) { return wrapperPanel(parent, WrapperHost::TableProperties, kTableNote); });
    SetTableImageChooser([this](std::int32_t preselected) { return ChooseOneImage(preselected); });
    SetObjectInsertPath([this](const std::function<std::unique_ptr<TXBKoggetto>()>& make) {
        RunInsertCommand([&](TXBKbox& box) {
            // The dialog may show another page meanwhile, whose box takes
            // the object: the one left goes with its page.
            const QPointer<TXBKbox> before(&box);
            std::unique_ptr<TXBKoggetto> object = make();
            TXBKbox* target = before ? before.data() : m_editor->ActiveBox();
            if (object && target)
                InsertAtCaret(*target, *object);
        });
    });
}

} // namespace kq::writer
