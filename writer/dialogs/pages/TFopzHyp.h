#pragma once
// The hypertext options: the document-wide texts, export prefix, read-only
// flag and edit password, language, special pages and the default
// background of new pages, all kept in the open document's header.

#include "editor/spell/SpellLocales.h"
#include "writer/dialogs/images/ChosenImage.h"
#include "writer/dialogs/base/DialogBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kq {

class TOzSpellChecker;
class TXBKCustomFrameSet;
class TXBKoggetto;
class TXBKset;

struct HypertextOptionsHost {
    TXBKset* document = nullptr;
    TXBKCustomFrameSet* editor = nullptr;
    // The main window's checker; nullptr or closed, the language stays.
    TOzSpellChecker* spellChecker = nullptr;
    // The link dialog in its page-choice mode; nullptr after Cancel.
    std::function<TXBKoggetto*(TXBKoggetto* preselected)> pickPage;
    // The image chooser; nothing after Cancel. Unset, the picture buttons are disabled.
    std::function<std::optional<ChosenImage>(TXBKoggetto* preselected)> choosePicture;
    // The installed speller languages; unset, the dictionaries found on the system.
    std::function<std::vector<SpellLanguageEntry>()> languages;
    std::function<void()> setModified;
};

class TFopzHyp : public DialogBase {
    Q_OBJECT
public:
    TFopzHyp(DialogServices& services, HypertextOptionsHost host, QWidget* parent = nullptr);
    ~TFopzHyp() override;

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* Evers = nullptr;
    QLineEdit* Etitolo = nullptr;
    QLineEdit* Eautori = nullptr;
    QLineEdit* Esocieta = nullptr;
    QLineEdit* Ecopyright = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* Eprefix = nullptr;
    QCheckBox* cbReadOnly = nullptr;
    QLineEdit* Epass = nullptr;
    QComboBox* CBlang = nullptr;
    QLabel* LabelC = nullptr;
    QLabel* LabelS = nullptr;
    QLabel* LabelH = nullptr;
    QLabel* LabelF = nullptr;
    QPushButton* BscegliPagC = nullptr;
    QPushButton* BScegliPagSomm = nullptr;
    QPushButton* Bintest = nullptr;
    QPushButton* Bpiedip = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QLabel* SColSfondo = nullptr;
    QLabel* SColSfondo2 = nullptr;
    QPushButton* BcoloreSfondo = nullptr;
    QCheckBox* CBsfondo = nullptr;
    QLabel* DisplaySf = nullptr;
    QToolButton* BVisImmagine = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QCheckBox* CBindex = nullptr;
    QLineEdit* Eindex = nullptr;

    // The colours the swatches hold (0x00BBGGRR).
    std::int32_t BackgroundColour() const { return m_background; }
    void SetBackgroundColour(std::int32_t colour);

    // The pickers and actions, as their buttons run them.
    void PickPage(int role);
    void ClearPage(int role);
    void ChooseBackgroundPicture();
    void SpeedButton1Click();
    void BcoloreSfondoClick();

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Role { Cover, Contents, Header, Footer, RoleCount };
    void build();
    void showPicture();
    void showRole(int role);
    void markAllPagesChanged();
    TXBKoggetto* picture() const;
    std::int32_t registeredPictureIndex();
    void freeUnregistered();

    HypertextOptionsHost m_host;
    TXBKoggetto* m_pages[RoleCount] {};
    TXBKoggetto* m_shownHeader = nullptr;
    TXBKoggetto* m_shownFooter = nullptr;
    TXBKoggetto* m_picture = nullptr;
    std::unique_ptr<TXBKoggetto> m_newPicture;
    std::int32_t m_background = 0;
    std::int32_t m_htmlColours[3] {};
};

} // namespace kq
