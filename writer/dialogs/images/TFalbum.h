#pragma once
// The album of a document's pictures, packed files, prototypes, pages,
// external links and placed pictures: search, rename in place, add, replace,
// delete, and edit a picture or file in its own program with the result put
// back into the document.

#include "model/TXBKset.h"
#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/base/ExternalPrograms.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabBar;
class QWidget;

namespace kq {

class Launcher;
class TInsiemeCornici;
class TXBKListView;

// What the album asks of the main window and its editor.
struct AlbumHost {
    std::function<void()> flushCurrentPage;
    // The link dialog making a new page; true on OK.
    std::function<bool()> newPage;
    // The image chooser's choice; nothing after Cancel.
    std::function<NewPictureObject()> chooseImage;
    std::function<int(const std::vector<TXBKoggetto*>&)> deleteObjects;
    std::function<void()> setModified;
    std::function<int()> shownPage;
    std::function<void(int page)> showPage;
    // The editor's frames laid out again and repainted.
    std::function<void()> relayout;
    std::function<void()> hideCaret;
    std::function<void()> closeExploration;
    // An album picture takes a new picture's content (undo step included).
    std::function<bool(TXBKoggetto& target, NewPictureObject other)> replaceContent;
};

class TFalbum final : public DialogBase {
    Q_OBJECT
public:
    TFalbum(TXBKset& document, AlbumHost host, Launcher& launcher, DialogServices& services,
            QWidget* parent = nullptr);
    ~TFalbum() override;

    // Preselected when the dialog shows; set by the caller.
    TXBKoggetto* SelectObject = nullptr;
    // The tab the dialog opens on (0 "Immagini" ... 5 "Alt").
    void SetTab(int tab);

    bool Idle() const { return m_edit.idle; }
    const std::string& EditedFile() const { return m_edit.file; }

    QTabBar* TabControl1 = nullptr;
    TXBKListView* XBKListViewImg = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BCerca = nullptr;
    QPushButton* Bcanc = nullptr;
    QPushButton* BAggiungi = nullptr;
    QPushButton* BSostituisci = nullptr;
    QPushButton* BEdita = nullptr;
    QPushButton* Bapplica = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BAnnulla = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* DisplayImg = nullptr;
    QWidget* PanelPreview = nullptr;
    QCheckBox* cbpreview = nullptr;
    TInsiemeCornici* Preview = nullptr;
    QLabel* LabelE = nullptr;

protected:
    bool OkChecks() override;
    void FormShow() override;
    void FormClose() override;
    void done(int result) override;

private:
    void TabChanged();
    void RefreshPreviews();
    void Search();
    void AddClick();
    void ReplaceClick();
    void EditClick();
    void DeleteClick();
    void ApplyClick();
    void ProgramEnded();
    void Apply(bool programEnded);
    void EnableControls(bool enable);
    void EditStarted();
    void EditStopped();
    void SelectAndEdit(TXBKoggetto* object, bool editCaption);
    void Changed();
    std::uint8_t Kind() const;

    TXBKset& m_document;
    AlbumHost m_host;
    Launcher& m_launcher;
    std::int32_t m_editRef = -1;
    ExternalEdit m_edit;
    int m_pageBeforeRename = -1;
};

} // namespace kq
