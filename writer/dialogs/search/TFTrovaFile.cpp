/*
 * Lets the user find a file on disk and look at it before choosing it. The filter box or the typed
 * name becomes a mask, a FileFinder walks the folder with it, and its Found signal adds one row
 * for each hit. Selecting a row enables the open button and loads the file into the preview, a
 * linked read-only document or a picture. Accepting copies the selected row into ChosenFile. Mode,
 * and the folder or single name if used, must be set before the window is shown or the search
 * started.
 */
#include "writer/dialogs/search/TFTrovaFile.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/TXBKset.h"
#include "model/u3UtilsText.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/search/FileFinder.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include <filesystem>

namespace kq {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTFTrovaFileTable = "*_*ftrovafile_caption\r\n Trova file\r\n";

// Indexed by Mode. Each string alternates label and mask, split at '|': the third one gives two
// choices, the first with the mask "*.CUS" and the second with "*.XBK".
const char* const kFilters[] = {
    "Ipertesti Quorin (*.XBK)|*.XBK|Tutti i files (*.*)|*.*",
    "Immagini GIF|*.GIF|Immagini JPEG|*.JPG|Immagini BMP|*.BMP|Immagini PCX|*.PCX|Immagini TIF|*.TIF|Immagini "
    "WMF|*.WMF|Immagini EMF|*.EMF|Tutti i files (*.*)|*.*",
    "Librerie Prototipi (*.cus)|*.CUS|Ipertesti Quorin (*.xbk)|*.XBK",
    "Html pages (*.htm;*.html)|*.htm|All files (*.*)|*.*",
};

// A path given as the one file to find (a moved book's old place) is looked
// for by its name: found files are matched by name only.
QString fileNamePart(const QString& text)
{
    // Both separators count, whatever system the path came from. For "C:\libri\a.xbk" the last one
    // is at 8 and "a.xbk" remains; with none, both searches give -1 and the whole text is kept.
    const qsizetype slash = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    return text.mid(slash + 1);
}

// Long paths keep their start and their end.
class ShortPathDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the whole row itself, background included, because the base class would draw the full
    // path. The item's data stays unshortened, so the preview and ChosenFile still get the real
    // path.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const std::string path = index.data().toString().toStdString();
        painter->drawText(option.rect, Qt::AlignVCenter | Qt::AlignLeft,
                          QString::fromStdString(ShortenMiddle(path, 30)));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A fixed height that does not depend on the text; it goes with the uniform item sizes set
        // on the list.
        size.setHeight(16);
        return size;
    }
};

} // namespace

TFTrovaFile::TFTrovaFile(DialogServices& services, std::shared_ptr<const DocumentServices> documentServices,
                         QWidget* parent)
    : DialogBase("TFTrovaFile", services, parent),
      m_xbkSet1(std::make_unique<TXBKset>(std::move(documentServices)))
{
    auto* l = new QGridLayout(this);
    m_tutti = named(new QRadioButton(QStringLiteral("Cerca tutti i files di tipo:")), "RBtutti");
    m_tutti->setChecked(true);
    m_uno = named(new QRadioButton(QStringLiteral("Cerca solo il file:")), "RBuno");
    m_filter = named(new QComboBox, "FilterComboBox1");
    m_edit1 = named(new QLineEdit, "Edit1");
    m_drive = named(new QComboBox, "DriveComboBox1");
    for (const fs::path& drive : FileFinder::Drives())
        m_drive->addItem(QString::fromStdString(drive.string()));
    m_recurse = named(new QCheckBox(QStringLiteral("cerca in tutte le sottodirectory")), "CheckBox1");
    m_recurse->setChecked(true);
    m_list = named(new QListWidget, "ListBox1");
    m_list->setItemDelegate(new ShortPathDelegate(m_list));
    // Every row is one line high: a search filling thousands of rows
    // must not measure each path again on every layout.
    m_list->setUniformItemSizes(true);
    m_cerca = named(new QPushButton(QStringLiteral("&Cerca...")), "BCerca");
    m_apri = named(new QPushButton(QStringLiteral("&Apri")), "BApri");
    m_chiudi = named(new QPushButton(QStringLiteral("C&hiudi")), "BChiudi");
    // Needs an explicit parent: it is never added to the layout, which gives the other widgets
    // theirs.
    m_ante = named(new QPushButton(QStringLiteral("Ante&prima"), this), "Bante");
    m_ante->hide();
    m_ante->setEnabled(false);
    m_image1 = named(new QLabel, "Image1");
    m_image1->setScaledContents(false);
    m_image1->hide();
    m_insiemeCornici1 = named(new TInsiemeCornici(this), "InsiemeCornici1");
    m_insiemeCornici1->SetReadOnly(true);
    // The frame set shows a document owned by this dialog, so the link has to be cut before that
    // document goes; the destructor does so.
    m_insiemeCornici1->SetLinkedXBKset(m_xbkSet1.get());
    m_insiemeCornici1->hide();

    l->addWidget(m_tutti, 0, 0);
    l->addWidget(m_filter, 0, 1);
    l->addWidget(m_uno, 1, 0);
    l->addWidget(m_edit1, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Cerca in:")), 2, 0);
    l->addWidget(m_drive, 2, 1);
    l->addWidget(m_recurse, 3, 0, 1, 2);
    l->addWidget(m_list, 4, 0);
    // The frame set and the picture label share one grid cell. BanteClick shows at most one of
    // them.
    l->addWidget(m_insiemeCornici1, 4, 1);
    l->addWidget(m_image1, 4, 1);
    l->addWidget(m_cerca, 5, 0);
    l->addWidget(m_apri, 6, 0);
    l->addWidget(m_chiudi, 6, 1);

    m_finder = new FileFinder(this);
    connect(m_finder, &FileFinder::Found, m_list, [this](const QString& path) { m_list->addItem(path); });
    connect(m_finder, &FileFinder::Finished, this, [this] { SearchEnded(); });
    ConnectGuarded(m_cerca, &QPushButton::clicked, [this] { BCercaClick(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { Guarded([this] { ListBox1Click(); }); });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { FilterChange(); });
    connect(m_edit1, &QLineEdit::editingFinished, this, [this] { FilterChange(); });
    SetOkButton(m_apri);
    SetCancelButton(m_chiudi);
    m_cerca->setDefault(true);
    FormCreate(kTFTrovaFileTable);
}

// Members are destroyed before the base class deletes the child widgets, so m_xbkSet1 dies while
// the frame set still lives. Unlinking first keeps the frame set from holding a dead document.
TFTrovaFile::~TFTrovaFile()
{
    m_finder->Stop();
    m_insiemeCornici1->SetLinkedXBKset(nullptr);
}

// Neither call here refreshes m_mask, since setText does not emit editingFinished. The name takes
// effect when FormShow or BCercaClick runs FilterChange.
void TFTrovaFile::SetSingleFile(const QString& name)
{
    m_edit1->setText(name);
    m_uno->setChecked(true);
}

void TFTrovaFile::SetFolder(const QString& folder) { m_folder = folder; }

// Splits the current mask at ';', so "*.htm; *.html" would give "*.htm" and "*.html". Empty pieces
// are dropped.
std::vector<std::string> TFTrovaFile::Masks() const
{
    std::vector<std::string> masks;
    for (const QString& mask : QString::fromStdString(m_mask).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        masks.push_back(mask.trimmed().toStdString());
    return masks;
}

void TFTrovaFile::FilterChange()
{
    if (m_tutti->isChecked())
        m_mask = m_filter->currentData().toString().toStdString();
    else
        m_mask = fileNamePart(m_edit1->text()).toStdString();
}

// Mode is read here, so it must be set before the window is shown. A Mode beyond the table leaves
// the filter box as it was.
void TFTrovaFile::FormShow()
{
    if (Mode < std::size(kFilters)) {
        m_filter->clear();
        const QStringList parts = QString::fromLatin1(kFilters[Mode]).split(QLatin1Char('|'));
        // Takes the pieces two at a time, the mask becoming the item's data that FilterChange
        // reads. An unpaired last piece is ignored.
        for (int i = 0; i + 1 < parts.size(); i += 2)
            m_filter->addItem(parts[i], parts[i + 1]);
        if (Mode != 0) {
            m_apri->setText(QStringLiteral("&Ok"));
            m_chiudi->setText(QStringLiteral("&Annulla"));
        }
    }
    FilterChange();
    ChosenFile.clear();
    m_list->setCurrentRow(-1);
    m_apri->setEnabled(false);
    m_ante->setEnabled(false);
}

void TFTrovaFile::FormClose() { m_finder->Stop(); }

void TFTrovaFile::BCercaClick()
{
    // The button's caption is the only record of a running search, so this text must stay
    // identical to the one set below.
    if (m_cerca->text() == QStringLiteral("&Interrompi")) {
        m_finder->Stop();
        SearchEnded();
        return;
    }
    m_cerca->setText(QStringLiteral("&Interrompi"));
    m_list->clear();
    // The radio buttons have no connection of their own; reading them here makes the mask follow
    // the latest choice.
    FilterChange();
    // A folder given through SetFolder wins over the drive box.
    const QString folder = m_folder.isEmpty() ? m_drive->currentText() : m_folder;
    m_finder->Start(fs::path(folder.toStdString()), Masks(), m_recurse->isChecked());
}

// Reached both when the finder finishes and when the user interrupts it. Going through
// ListBox1Click brings the buttons in line with the current row and previews it again if there is
// one.
void TFTrovaFile::SearchEnded()
{
    ListBox1Click();
    m_cerca->setText(QStringLiteral("&Cerca"));
}

void TFTrovaFile::ListBox1Click()
{
    const bool selected = m_list->currentRow() >= 0;
    m_apri->setEnabled(selected);
    m_ante->setEnabled(selected);
    if (selected)
        BanteClick();
}

void TFTrovaFile::BanteClick()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    // The frame set leaves its page before the document is emptied, so that it does not go on
    // showing a page of the previous file.
    m_insiemeCornici1->SetMainPageNumber(-1);
    m_xbkSet1->New();
    const QString path = item->text();
    // Upper case makes the comparisons below ignore case: "a.xbk" and "A.XBK" both give ".XBK".
    const QString ext = QString::fromStdString(fs::path(path.toStdString()).extension().string()).toUpper();
    if (ext == QStringLiteral(".XBK")) {
        m_image1->hide();
        m_insiemeCornici1->show();
        // A damaged document tells the user through its own message; the finder goes on.
        if (m_xbkSet1->LoadFromFile(fs::path(path.toStdString())))
            m_insiemeCornici1->GoCoverPage();
    } else if (ext == QStringLiteral(".GIF") || ext == QStringLiteral(".JPG") || ext == QStringLiteral(".JPEG") ||
               ext == QStringLiteral(".BMP") || ext == QStringLiteral(".WMF")) {
        m_insiemeCornici1->hide();
        m_image1->show();
        // A picture that fails to load becomes a null pixmap, which clears the label instead of
        // leaving the previous file's image.
        QPixmap picture;
        if (!picture.load(path))
            picture = QPixmap();
        m_image1->setPixmap(picture);
    } else {
        m_insiemeCornici1->hide();
        m_image1->hide();
    }
}

// Without a current row the OK is refused and ChosenFile keeps the empty value FormShow gave it.
bool TFTrovaFile::OkChecks()
{
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return false;
    m_apri->setEnabled(false);
    ChosenFile = item->text();
    return true;
}

} // namespace kq
