#pragma once
// Creates and edits the inserted objects (short objects): an annotation,
// a block of HTML or script, a program to run on the server, and a window
// command (a special link that opens a page in a window or closes one).
// A new object is made at OK, not registered, and handed to the caller
// with TakeMadeObject.

#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/links/WrapperHosts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kq {

class TWrapperPanel;

class TDatiFinPanel;
class TXBKoggetto;
class TXBKset;

struct CommentiHost {
    TXBKset* document = nullptr;
    // The page the object goes into or sits in (found afresh at each show).
    std::function<TXBKoggetto*()> currentText;
    // The link dialog choosing the page shown in a window; nullptr on Cancel.
    std::function<TXBKoggetto*(QWidget* parent, TXBKoggetto* preselected)> chooseWindowPage;
    // The author an annotation starts with.
    std::string userName;
    // The main window's reference picker for the HTML page's markers.
    WrapperReferencePicker pickReference;
};

class TFcommenti : public DialogBase {
    Q_OBJECT
public:
    // The pages, in the order of the tabs.
    enum Page { kHtml = 0, kProgram = 1, kAnnotation = 2, kWindow = 3 };
    // Sub-kinds (the short object's state).
    static constexpr std::uint8_t kAnnotationState = 10;
    static constexpr std::uint8_t kHtmlState = 11;
    static constexpr std::uint8_t kProgramState = 12;
    static constexpr std::uint8_t kWindowState = 13;

    TFcommenti(DialogServices& services, CommentiHost host, QWidget* parent = nullptr);
    ~TFcommenti() override;

    // The short object to edit; nullptr for a new one.
    TXBKoggetto* EditObject = nullptr;
    // A new object's page.
    void SetStartPage(Page page) { m_startPage = page; }
    std::unique_ptr<TXBKoggetto> TakeMadeObject();
    // After "Ok, E&dita": the page the editor is to show.
    TXBKoggetto* EditTarget() const { return m_editRequested ? m_target : nullptr; }

    QTabWidget* PageControl1;
    QPlainTextEdit* MemoProg;
    QLineEdit* Eannot;
    QPlainTextEdit* MemoAnn;
    QCheckBox* CBinhtml;
    QPushButton* BscegliPag;
    QLabel* LabelPag;
    QRadioButton* RBsingola;
    QRadioButton* RBinsieme;
    QTabWidget* PCfinestra;
    QRadioButton* RBseparata;
    QRadioButton* RBsostituisce;
    TDatiFinPanel* DatiFinPanel1;
    QLineEdit* EditN;
    QComboBox* EfinNome;
    QCheckBox* CBchiudi;
    QPushButton* BOk;
    QPushButton* BAnnulla;
    QPushButton* Bedita;

    // The annotation's stored text and back (entities for "&", "<", ">").
    static std::string AnnotationStream(const std::string& author, const std::vector<std::string>& lines);
    struct Annotation {
        bool hasAuthor = false;
        std::string author;
        std::string note;
    };
    static Annotation ReadAnnotation(const std::string& stored);
    // The close-window names the document offers, sorted, once each.
    static std::vector<std::string> CloseWindowNames(TXBKset& document);

protected:
    void FormShow() override;
    bool OkChecks() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TWrapperPanel* m_wrapper = nullptr;
    void ChooseTarget();
    void ShowTarget();
    void SepClick();
    void FillCloseNames();
    void LoadWindowCommand(TXBKoggetto& object);
    bool AskWindowName(std::string& name);
    void Store(TXBKoggetto& object, const std::string& windowName);

    CommentiHost m_host;
    Page m_startPage = kAnnotation;
    std::unique_ptr<TXBKoggetto> m_made;
    TXBKoggetto* m_specialLink = nullptr;
    TXBKoggetto* m_target = nullptr;
    bool m_editRequested = false;
};

} // namespace kq
