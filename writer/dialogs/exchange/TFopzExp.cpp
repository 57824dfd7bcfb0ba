/*
 * Builds the one-page dialog for the HTML export options and moves their values between three
 * places: the widgets, the stored options of one section and the converter. The constructor only
 * creates and lays out the controls; FormShow then fills them from the stored options, not from
 * the converter. OkChecks copies the widgets into the converter and writes the same values back as
 * options, so the keys and the "0"/"1" texts used in both methods have to stay in step.
 */
#include "writer/dialogs/exchange/TFopzExp.h"

#include "convert/TXBKtoHtml.h"
#include "model/u3UtilsOptions.h"
#include "platform/Cp1252.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kq {

namespace {

constexpr const char* kTFopzExpTable = "*_*fopzexp_caption\r\n Opzioni\r\n";

std::string read(const char* name) { return ReadSubOption(kHtmlExportSection, name); }

// The box is created without a parent; it gets one, and with it an owner, when the page's layout
// takes it in.
QCheckBox* box(const char* name, const QString& text)
{
    auto* b = new QCheckBox(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// The converter is kept by reference and written to later, so it must outlive the dialog.
TFopzExp::TFopzExp(DialogServices& services, TXBKtoHtml& converter, std::string exportPrefix, QWidget* parent)
    : DialogBase("TFopzExp", services, parent), m_converter(converter), m_prefix(std::move(exportPrefix))
{
    setWindowTitle(QStringLiteral("Opzioni"));
    CBdir = box("CBdir", QStringLiteral("Immagini in dir separata"));
    CBnomi = box("CBnomi", QStringLiteral("nomi originali per img e files"));
    CBaltExp = box("CBaltExp", QStringLiteral("genera autom. \"alt\" per zone"));
    CBmeta = box("CBmeta", QStringLiteral("Meta title"));
    CBkey = box("CBkey", QStringLiteral("Meta keywords"));
    CBExpCompatibleOB = box("CBExpCompatibleOB", QStringLiteral("Compatibile con NS2, NS3, IE2"));
    Eimages = new QLineEdit;
    Eimages->setObjectName(QStringLiteral("Eimages"));
    auto* group = new QGroupBox(QStringLiteral("Estensione per files di pagina: "));
    group->setObjectName(QStringLiteral("RGext"));
    // Both buttons end up in the same group box, which makes them exclusive; that is why OkChecks
    // can ask RGext1 alone.
    RGext0 = new QRadioButton(QStringLiteral(".htm"));
    RGext0->setObjectName(QStringLiteral("RGext0"));
    RGext1 = new QRadioButton(QStringLiteral(".html"));
    RGext1->setObjectName(QStringLiteral("RGext1"));
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(RGext0);
    groupLayout->addWidget(RGext1);

    auto* tabs = new QTabWidget;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSEsport"));
    auto* pageLayout = new QVBoxLayout(page);
    auto* images = new QHBoxLayout;
    images->addWidget(CBdir);
    images->addWidget(Eimages);
    pageLayout->addLayout(images);
    // The casts give the list a single element type; without them the mix of QCheckBox and
    // QGroupBox pointers would not compile.
    for (QWidget* w : {static_cast<QWidget*>(CBnomi), static_cast<QWidget*>(group), static_cast<QWidget*>(CBaltExp),
                       static_cast<QWidget*>(CBmeta), static_cast<QWidget*>(CBkey),
                       static_cast<QWidget*>(CBExpCompatibleOB)})
        pageLayout->addWidget(w);
    tabs->addTab(page, QStringLiteral("Esportazione HTML"));

    BOk = new QPushButton(QStringLiteral("&Ok"));
    BOk->setObjectName(QStringLiteral("BOk"));
    BAnnulla = new QPushButton(QStringLiteral("&Annulla"));
    BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    SetOkButton(BOk);
    SetCancelButton(BAnnulla);
    FormCreate(kTFopzExpTable);
}

TFopzExp::~TFopzExp() = default;

void TFopzExp::FormShow()
{
    // Options compared with "1" are off unless stored as on, those compared with "0" are on unless
    // stored as off. An empty text thus leaves CBdir clear but ticks CBaltExp.
    CBdir->setChecked(read("expSepImage") == "1");
    CBnomi->setChecked(read("expOrigName") == "1");
    CBaltExp->setChecked(read("expAlt") != "0");
    CBmeta->setChecked(read("expMetaTitle") != "0");
    CBkey->setChecked(read("expMetaKey") != "0");
    CBExpCompatibleOB->setChecked(read("expCompatibleOB") == "1");
    Eimages->setText(QString::fromStdString(read("expImages")));
    (read("expTipoExt") == "1" ? RGext1 : RGext0)->setChecked(true);
    // The prefix has no control here: it goes from the constructor to the converter as soon as the
    // values are loaded.
    m_converter.filePrefix = m_prefix;
}

bool TFopzExp::OkChecks()
{
    m_converter.ExpSepImage = CBdir->isChecked();
    m_converter.ExpOrigName = CBnomi->isChecked();
    // The number matches the stored text: 1 stands for ".html", 0 for ".htm".
    m_converter.ExpTipoExt = RGext1->isChecked() ? 1 : 0;
    m_converter.ExpAlt = CBaltExp->isChecked();
    m_converter.ExpMetaTitle = CBmeta->isChecked();
    m_converter.ExpMetaKey = CBkey->isChecked();
    m_converter.ExpCompatibleOB = CBExpCompatibleOB->isChecked();
    m_converter.ExpImages = Eimages->text().toStdString();
    // An off box is written as "0" and not left out, because FormShow would read anything else as
    // on for expAlt, expMetaTitle and expMetaKey.
    auto flag = [](bool on) { return on ? "1" : "0"; };
    WriteSubOption(kHtmlExportSection, "expSepImage", flag(CBdir->isChecked()));
    WriteSubOption(kHtmlExportSection, "expOrigName", flag(CBnomi->isChecked()));
    WriteSubOption(kHtmlExportSection, "expTipoExt", RGext1->isChecked() ? "1" : "0");
    WriteSubOption(kHtmlExportSection, "expAlt", flag(CBaltExp->isChecked()));
    WriteSubOption(kHtmlExportSection, "expMetaTitle", flag(CBmeta->isChecked()));
    WriteSubOption(kHtmlExportSection, "expMetaKey", flag(CBkey->isChecked()));
    WriteSubOption(kHtmlExportSection, "expCompatibleOB", flag(CBExpCompatibleOB->isChecked()));
    WriteSubOption(kHtmlExportSection, "expImages", Eimages->text().toStdString());
    return true;
}

} // namespace kq
