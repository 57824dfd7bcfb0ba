/*
 * Runs the program options dialog: it builds three tabs in code, fills them from the stored
 * options when shown and writes them back at OK. FormShow loads and OkChecks stores; in between,
 * the extension entries live in two maps keyed by list item, one with the field values and one
 * with the last accepted caption. While m_loading is set, changes made by code are not taken for
 * the user's. Deleting an extension and resetting the window settings act at once, so Cancel does
 * not undo them. Spelling is written only if the checker was open when its tab was filled.
 */
#include "writer/dialogs/options/TFopzProg.h"
#include "writer/dialogs/base/Named.h"
#include "writer/dialogs/options/SpellLanguageSwitch.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "editor/spell/SpellLocales.h"
#include "editor/spell/TOzSpellChecker.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/qt/PostedMessage.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/ExecutableFilter.h"
#include "writer/dialogs/base/FormPlacement.h"
#include "writer/dialogs/options/WriterSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kq {

namespace {

constexpr const char* kTFopzProgTable = "*_*fopzprog_caption\r\n Opzioni del programma\r\n";
constexpr const char* kExtSection = "ext";
// This passes validCaption, so an entry the user never renames is stored at OK under "ext\.new".
constexpr const char* kNewCaption = ".new";
constexpr const char* kResetQuestion =
    "Occorrerà chiudere il programma immediatamente in modo che l'azzeramento abbia luogo. Procedo con "
    "l'azzeramento?";
// Linux programs carry no ".exe": the first entry lists what the user may run.
QString programFilter()
{
    return QStringLiteral("File eseguibile|") + QString::fromLatin1(kExecutablePattern)
           + QStringLiteral("|Tutti i file|*");
}
constexpr const char* kImageEditLabel = "Inserisci qui le corrispondenze per l'elaborazione di immagini:";
// Used by loadSpelling when the list of spelling languages comes back empty.
constexpr TLanguage kFallbackWithoutSpeller = kLangEnglishUS;

TOzSpinEdit* spinTFopzProg(QWidget* parent, const char* name, int minValue, int maxValue)
{
    auto* edit = named(new TOzSpinEdit(parent), name);
    edit->SetMinValue(minValue);
    edit->SetMaxValue(maxValue);
    return edit;
}

// The section of one extension's values: the caption ".pdf" gives "ext\.pdf". Callers check the
// caption with validCaption first, and a trailing "\" is added where the whole key is to be
// deleted.
std::string extKey(const QString& caption)
{
    return std::string(kExtSection) + "\\" + caption.toStdString();
}

// A caption names a key of its own below "ext".
bool validCaption(const QString& caption)
{
    return !caption.isEmpty() && !caption.contains(QLatin1Char('\\'));
}

} // namespace

// Drops the caption being typed and keeps the entry's old one. The open inline editor is found as
// the list's focus widget, and RevertModelCache closes it without committing its text, so
// captionChanged has nothing to take over.
void ExtListView::CancelEdit()
{
    if (!CaptionEditing())
        return;
    if (auto* editor = qobject_cast<QWidget*>(focusWidget()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// Delete removes an entry when the key is let go, after the base class has handled the event.
// Shift+Delete is left out, and so is a Delete released while a caption is being edited, where the
// key is meant for the text.
void ExtListView::keyReleaseEvent(QKeyEvent* e)
{
    QListWidget::keyReleaseEvent(e);
    if (e->key() == Qt::Key_Delete && !(e->modifiers() & Qt::ShiftModifier) && !CaptionEditing())
        emit DeleteReleased();
}

// The tabs are built before RegisterCaptionEdit and FormCreate, because the caption callbacks use
// m_list, which buildHelperTab creates. The two callbacks tell the base whether a caption is being
// edited and how to abandon that edit.
TFopzProg::TFopzProg(DialogServices& services, ProgramOptionsHost host, QWidget* parent)
    : DialogBase("TFopzProg", services, parent), m_host(std::move(host))
{
    auto* layout = new QVBoxLayout(this);
    m_pages = named(new QTabWidget(this), "PageControl1");
    m_tabEditor = named(new QWidget, "TSeditor");
    m_tabHelper = named(new QWidget, "TShelper");
    m_tabSpell = named(new QWidget, "TSspell");
    m_pages->addTab(m_tabEditor, QStringLiteral("Editor"));
    m_pages->addTab(m_tabHelper, QStringLiteral("Estensioni/applicazioni"));
    m_pages->addTab(m_tabSpell, QStringLiteral("Ortografia"));
    buildEditorTab(m_tabEditor);
    buildHelperTab(m_tabHelper);
    buildSpellTab(m_tabSpell);
    layout->addWidget(m_pages);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = named(new QPushButton(QStringLiteral("&Ok"), this), "BOk");
    auto* cancel = named(new QPushButton(QStringLiteral("A&nnulla"), this), "BAnnulla");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    SetOkButton(ok);
    SetCancelButton(cancel);
    RegisterCaptionEdit([this] { return m_list->CaptionEditing(); }, [this] { m_list->CancelEdit(); });
    FormCreate(kTFopzProgTable);
    m_txt->hide();
}

TFopzProg::~TFopzProg() = default;

// Lays out the first tab and sets the ranges of its number fields. Values are not read here but in
// loadEditor, each time the dialog is shown.
void TFopzProg::buildEditorTab(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    m_regBlank = named(new QCheckBox(QStringLiteral("Parti con pagina vuota"), page), "cbRegBlank");
    m_sugg = named(new QCheckBox(QStringLiteral("Suggerimento del giorno"), page), "CBSugg");
    m_autoHide = named(new QCheckBox(QStringLiteral("Chiudi automaticamente suggerimento"), page), "CBautohide");
    m_virgolette = named(new QCheckBox(QStringLiteral("Virgolette tipografiche"), page), "CBVirgolette");
    m_promem = named(new QCheckBox(QStringLiteral("Promemoria salvataggio:  ogni"), page), "CBpromem");
    m_editTime = spinTFopzProg(page, "EditTime", 0, 0);
    m_bak = named(new QCheckBox(QStringLiteral("Crea file .BAK"), page), "CBbak");
    auto* delReg = named(new QPushButton(QStringLiteral("Azzera settaggi memorizzati per finestre"), page), "BdelReg");
    m_maxCacheImg = spinTFopzProg(page, "EmaxCacheImg", 10, 200);
    m_undoDeep = spinTFopzProg(page, "EundoDeep", 5, 100);
    m_formLim = spinTFopzProg(page, "EformLim", 3, 10);
    m_bordo = named(new QCheckBox(QStringLiteral("Bordo a sinistra"), page), "CBbordo");
    m_cercaTop = named(new QCheckBox(QStringLiteral("finestra \"cerca\" sempre in primo piano"), page), "CBcercaTop");
    m_alt = named(new QCheckBox(QStringLiteral("genera autom. \"alt\" in inserzione immagini"), page), "CBalt");
    m_notSaveTool =
        named(new QCheckBox(QStringLiteral("alla partenza, usa default per la toolbar"), page), "CBnotsavetool");
    m_txt = named(new QCheckBox(page), "CBtxt");
    // These two boxes stay out of the grid and out of sight, yet loadEditor fills them and
    // writeEditor stores them. They carry the stored settings through an OK, so removing them
    // means changing both of those methods too.
    m_alt->hide();
    m_notSaveTool->hide();

    // Rows are counted as they are filled: the first widget of a shared row uses row, the last one
    // row++. Eleven rows (0 to 10) are taken before the pointer group is added.
    int row = 0;
    grid->addWidget(m_regBlank, row++, 0, 1, 3);
    grid->addWidget(m_sugg, row++, 0, 1, 3);
    grid->addWidget(m_autoHide, row++, 0, 1, 3);
    grid->addWidget(m_virgolette, row++, 0, 1, 3);
    grid->addWidget(m_promem, row, 0);
    grid->addWidget(m_editTime, row, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("minuti"), page), "Label5"), row++, 2);
    grid->addWidget(m_bak, row++, 0, 1, 3);
    grid->addWidget(named(new QLabel(QStringLiteral("Immagini in cache:"), page), "Label2"), row, 0);
    grid->addWidget(m_maxCacheImg, row++, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Profondità undo:"), page), "Label3"), row, 0);
    grid->addWidget(m_undoDeep, row++, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Cache finestre:"), page), "Label4"), row, 0);
    grid->addWidget(m_formLim, row++, 1);
    grid->addWidget(m_bordo, row++, 0, 1, 3);
    grid->addWidget(m_cercaTop, row++, 0, 1, 3);

    auto* box = named(new QGroupBox(QStringLiteral("Puntatori"), page), "RGcursors");
    auto* boxLayout = new QVBoxLayout(box);
    m_cursors = new QButtonGroup(this);
    const std::array<const char*, 4> items = {"Normali", "Evidenti", "Grandi", "Grandi ed evidenti"};
    // The button id is the value stored in "Cursors", so the order of the captions is fixed: id 1
    // is the evident set, 2 the large one and 3 both, as CursorSetOf reads them.
    for (int i = 0; i < int(items.size()); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(items[size_t(i)]), box);
        radio->setObjectName(QStringLiteral("RGcursors%1").arg(i));
        m_cursors->addButton(radio, i);
        boxLayout->addWidget(radio);
    }
    // Here row is 11, so the group spans rows 0 to 10 in the fourth column. The reset button then
    // takes row 11 across all four columns, and the empty row 12 stretches to keep everything at
    // the top.
    grid->addWidget(box, 0, 3, row, 1);
    grid->addWidget(delReg, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    ConnectGuarded(delReg, &QPushButton::clicked, [this] { resetWindowSettings(); });
}

// Builds the extension list with the fields of its selected entry. The fields are one shared set:
// selectExtension fills them from the current entry, and any change the user makes goes back to
// that entry through storeExtensionFields.
void TFopzProg::buildHelperTab(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    m_labelExt = named(new QLabel(QStringLiteral("Se l'editor/lettore incontra files collegati all'ipertesto, il suo "
                                                 "comportamento è definito così:"),
                                  page),
                       "LabelExt");
    m_labelExt->setWordWrap(true);
    layout->addWidget(m_labelExt);
    auto* row = new QHBoxLayout;
    m_list = named(new ExtListView(page), "ListViewExt");
    m_list->setViewMode(QListView::ListMode);
    // Clicking the entry already selected, or pressing the platform's edit key, starts a caption
    // edit; a first click only selects.
    m_list->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    row->addWidget(m_list, 1);
    auto* side = new QVBoxLayout;
    auto* add = named(new QPushButton(QStringLiteral("Aggiungi"), page), "BAggiungi");
    auto* del = named(new QPushButton(QStringLiteral("Elimina"), page), "BcancExt");
    del->setToolTip(QStringLiteral("Elimina selezionata"));
    side->addWidget(add);
    side->addWidget(del);
    side->addStretch();
    row->addLayout(side);
    layout->addLayout(row);

    auto* compBox = named(new QGroupBox(QStringLiteral("Comportamento predefinito per selezionata:"), page), "RGcomp");
    auto* compLayout = new QVBoxLayout(compBox);
    m_comp = new QButtonGroup(this);
    const std::array<const char*, 4> items = {"chiedi all'utente", "salva",
                                              "esegui utilizzando l'applicazione corrispondente registrata in Windows",
                                              "esegui utilizzando:"};
    // The button id is the entry's comp value, 0 to 3, and is stored as that number. Reordering
    // the captions would change the meaning of stored entries.
    for (int i = 0; i < int(items.size()); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(items[size_t(i)]), compBox);
        radio->setObjectName(QStringLiteral("RGcomp%1").arg(i));
        m_comp->addButton(radio, i);
        compLayout->addWidget(radio);
    }
    auto* pathRow = new QHBoxLayout;
    m_appPath = named(new QLineEdit(compBox), "EappPath");
    auto* browse = named(new QPushButton(QStringLiteral("..."), compBox), "Bbrowse");
    pathRow->addWidget(m_appPath, 1);
    pathRow->addWidget(browse);
    compLayout->addLayout(pathRow);
    layout->addWidget(compBox);
    layout->addWidget(new QLabel(QStringLiteral("Descrizione estensione selezionata:"), page));
    m_descriz = named(new QLineEdit(page), "Edescriz");
    layout->addWidget(m_descriz);
    m_labelExt2 = named(new QLabel(QStringLiteral("Per le applicazioni non elencate in questa finestra l'editor chiede "
                                                  "all'utente il comportamento da tenere."),
                                   page),
                        "LabelExt2");
    m_labelExt2->setWordWrap(true);
    layout->addWidget(m_labelExt2);

    // A click on the entry that is already current does not change the current item, so
    // itemClicked is handled as well. currentItemChanged covers moves by keyboard and by code,
    // such as the one in addExtension.
    ConnectGuarded(m_list, &QListWidget::itemClicked, [this] { selectExtension(); });
    connect(m_list, &QListWidget::currentItemChanged, this, [this] { Guarded([this] { selectExtension(); }); });
    connect(m_list, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { Guarded([this, item] { captionChanged(item); }); });
    // idClicked comes only from the user's click, not from setChecked, while textChanged also
    // comes from setText. That is why selectExtension needs m_loading for the text fields, and why
    // addExtension calls storeExtensionFields itself after checking a button.
    ConnectGuarded(m_comp, &QButtonGroup::idClicked, [this] { storeExtensionFields(); });
    ConnectGuarded(m_descriz, &QLineEdit::textChanged, [this] { storeExtensionFields(); });
    ConnectGuarded(m_appPath, &QLineEdit::textChanged, [this] { storeExtensionFields(); });
    ConnectGuarded(add, &QPushButton::clicked, [this] { addExtension(); });
    ConnectGuarded(del, &QPushButton::clicked, [this] { deleteExtension(); });
    ConnectGuarded(m_list, &ExtListView::DeleteReleased, [this] { deleteExtension(); });
    ConnectGuarded(browse, &QPushButton::clicked, [this] { browseProgram(); });
}

// Stacks the "not available" label and the panel of spelling options on one page. Only one of them
// is visible, and loadSpelling decides which after trying to open the checker.
void TFopzProg::buildSpellTab(QWidget* page)
{
    auto* stack = new QStackedLayout(page);
    m_label1 = named(new QLabel(QStringLiteral("Il correttore ortografico Microsoft non è disponibile su questo sistema, "
                                               "o non funziona correttamente."),
                                page),
                     "Label1");
    m_label1->setWordWrap(true);
    m_panelOrto = named(new QWidget(page), "PanelOrto");
    auto* panel = new QVBoxLayout(m_panelOrto);
    auto* langRow = new QHBoxLayout;
    langRow->addWidget(new QLabel(QStringLiteral("Lingua:"), m_panelOrto));
    m_lang = named(new QComboBox(m_panelOrto), "CBlang");
    langRow->addWidget(m_lang, 1);
    panel->addLayout(langRow);
    // The order of these boxes must match the names array in writeSpelling, which pairs with
    // m_spellBits by index: the third box, "CBcaps", is stored as "caps". A new box needs its name
    // at the same position there.
    const std::array<std::tuple<const char*, const char*, TSpellOption>, 7> boxes = {{
        {"CBuserDic", "Usa il dizionario utente", spoSuggestFromUserDict},
        {"CBroman", "Ignora numeri romani", spoIgnoreRomanNumerals},
        {"CBcaps", "Ignora maiuscole", spoIgnoreAllCaps},
        {"CBrepeat", "Trova parole ripetute", spoFindRepeatWord},
        {"CBstart", "Trova frasi con inizio errato", spoFindUncappedSentences},
        {"CBpoint", "Trova punteggiatura errata", spoFindSpacesBeforePunc},
        {"CBrate", "Suggerisci frequenza", spoRateSuggestions},
    }};
    for (const auto& [name, text, option] : boxes) {
        auto* box = named(new QCheckBox(QString::fromUtf8(text), m_panelOrto), name);
        panel->addWidget(box);
        m_spellBits.emplace_back(box, SpellOptionBit(option));
    }
    m_progr = named(new QCheckBox(QStringLiteral("Mostra finestra di progresso ricerca, se non ci sono errori"),
                                  m_panelOrto),
                    "CBprogr");
    m_auto = named(new QCheckBox(QStringLiteral("Evidenzia automaticamente gli errori"), m_panelOrto), "CBauto");
    panel->addWidget(m_progr);
    panel->addWidget(m_auto);
    panel->addStretch();
    stack->addWidget(m_label1);
    stack->addWidget(m_panelOrto);
}

// Any value but StartTab::Editor opens the extensions tab; the spelling tab cannot be chosen from
// here.
void TFopzProg::ShowTab(StartTab tab)
{
    m_pages->setCurrentWidget(tab == StartTab::Editor ? m_tabEditor : m_tabHelper);
}

void TFopzProg::SetImageEditLabels()
{
    m_labelExt->setText(QString::fromUtf8(kImageEditLabel));
    m_labelExt2->clear();
}

// Everything is read again at each showing. The extension list in particular depends on it, since
// writeExtensions empties it at OK.
void TFopzProg::FormShow()
{
    loadEditor();
    loadExtensions();
    loadSpelling();
}

void TFopzProg::loadEditor()
{
    using namespace writer;
    m_regBlank->setChecked(SettingOn("AtStartBlank"));
    // Checked unless "0", while the start-up shows the tips only on "1".
    m_sugg->setChecked(SettingText("TipOfTheDay") != "0");
    m_autoHide->setChecked(SettingOn("AutoHideTip"));
    m_virgolette->setChecked(SettingOn("Virgolette"));
    m_promem->setChecked(SettingOn("PromemSave"));
    m_editTime->SetValue(SettingNumber("TimeSave"));
    m_bak->setChecked(SettingOn("Bak"));
    m_maxCacheImg->SetValue(SettingNumber("maxCacheImg"));
    m_undoDeep->SetValue(SettingNumber("undoDeep"));
    // The limit in force at the host wins over the stored one; the setting is read only when the
    // host gives no formLim function.
    m_formLim->SetValue(m_host.formLim ? m_host.formLim() : SettingNumber("FormLim"));
    m_bordo->setChecked(SettingOn("BordoSx"));
    m_cercaTop->setChecked(SettingOn("CercaTop"));
    const int cursors = SettingNumber("Cursors");
    // A stored number outside 0 to 3 has no button, and button() would return null for it. A 7,
    // for instance, checks button 0, the normal pointers.
    m_cursors->button(cursors >= 0 && cursors <= 3 ? cursors : 0)->setChecked(true);
    m_alt->setChecked(SettingOn("Alt"));
    m_notSaveTool->setChecked(SettingOn("NotSaveTool"));
}

// Rebuilds the list and both maps from the subkeys of "ext". The maps are keyed by item pointer,
// so an entry keeps its data when its caption changes, but the maps must be emptied whenever the
// list is, since clear() deletes the items.
void TFopzProg::loadExtensions()
{
    // Setting an item's flags emits itemChanged, so the flag keeps captionChanged out until the
    // list is complete.
    m_loading = true;
    m_list->clear();
    m_extData.clear();
    m_captions.clear();
    std::vector<std::string> keys;
    GetSubOptionKeys(kExtSection, keys);
    for (const std::string& key : keys) {
        const std::string section = std::string(kExtSection) + "\\" + key;
        TExtData data;
        data.appPath = ReadSubOption(section, "appPath");
        data.nam = ReadSubOption(section, "nam");
        data.comp = GetExtCompOption(key, 0);
        const QString caption = QString::fromStdString(key);
        auto* item = new QListWidgetItem(caption, m_list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        m_extData[item] = data;
        m_captions[item] = caption;
    }
    m_loading = false;
}

// Shows the current entry in the fields. Without a current entry, or for an item not yet in
// m_extData, it returns and the fields keep what they show.
void TFopzProg::selectExtension()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item || !m_extData.count(item))
        return;
    const TExtData& data = m_extData[item];
    // Without the flag, setting the path would emit textChanged and storeExtensionFields would
    // copy the previous entry's description, still in its field, into this entry. As data is a
    // reference, the next line would then show that wrong description.
    m_loading = true;
    m_appPath->setText(QString::fromStdString(data.appPath));
    m_descriz->setText(QString::fromStdString(data.nam));
    // The clamp is for display only. A comp of 7 would check button 3 but stay 7 in the entry
    // until the user changes one of the fields.
    if (QAbstractButton* button = m_comp->button(std::clamp(data.comp, 0, 3)))
        button->setChecked(true);
    m_loading = false;
}

// Copies all three fields into the current entry, in memory only; the options are written at OK by
// writeExtensions. With no button checked, checkedId() is -1 and counts as 0.
void TFopzProg::storeExtensionFields()
{
    if (m_loading)
        return;
    QListWidgetItem* item = m_list->currentItem();
    if (!item || !m_extData.count(item))
        return;
    TExtData& data = m_extData[item];
    data.appPath = m_appPath->text().toStdString();
    data.nam = m_descriz->text().toStdString();
    data.comp = std::max(0, m_comp->checkedId());
}

// Accepts a new caption or puts the last accepted one back. m_captions therefore holds the name to
// use for the option key, whatever the item shows. Items not yet in m_captions are ignored, which
// covers the signal sent while addExtension sets the flags of a new item.
void TFopzProg::captionChanged(QListWidgetItem* item)
{
    if (m_loading || !m_captions.count(item))
        return;
    if (validCaption(item->text())) {
        m_captions[item] = item->text();
        return;
    }
    // An empty caption would name "ext" itself, a "\" a key below another.
    const QSignalBlocker block(m_list);
    // The blocker silences only the list's own signals, so itemChanged does not run this handler
    // again. The model still tells the view about the restored text.
    item->setText(m_captions[item]);
}

// Adds an entry that starts with the path and description now in the fields, makes it current and
// opens its caption for editing. Nothing is written to the options until OK.
void TFopzProg::addExtension()
{
    TExtData data;
    data.appPath = m_appPath->text().toStdString();
    data.nam = m_descriz->text().toStdString();
    data.comp = std::max(0, m_comp->checkedId());
    auto* item = new QListWidgetItem(QString::fromLatin1(kNewCaption), m_list);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Both maps must know the item before setCurrentItem, because that call runs selectExtension,
    // which skips items without data.
    m_extData[item] = data;
    m_captions[item] = item->text();
    // The new entry is the selected one: the fields, and the reset below,
    // speak of it, never of the entry selected before.
    m_list->setCurrentItem(item);
    m_list->editItem(item);
    // The copied comp is reset to "ask the user". If the entry selected before had comp 3, the new
    // one briefly has 3 too and ends with 0, while the copied path and description stay.
    if (QAbstractButton* first = m_comp->button(0)) {
        first->setChecked(true);
        storeExtensionFields();
    }
}

// Removes the current entry and its option key straight away, without waiting for OK. It does
// nothing while a caption is being edited, so the Delete button cannot pull the item from under
// its editor.
void TFopzProg::deleteExtension()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item || m_list->CaptionEditing())
        return;
    // The accepted caption is read now, since the item and its map entries are gone by the time
    // the key is deleted.
    const QString caption = m_captions.count(item) ? m_captions[item] : item->text();
    m_extData.erase(item);
    m_captions.erase(item);
    // Deleting the item also takes it out of the list, which can change the current entry and run
    // selectExtension. The maps are cleaned first so that they never hold a pointer to a deleted
    // item.
    delete item;
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    selectExtension();
    // For ".pdf" the deleted key is "ext\.pdf\". The check matters because an empty caption would
    // address the "ext" section itself, not one entry.
    if (validCaption(caption))
        DeleteOptionKey(extKey(caption) + "\\");
}

// Opens the file chooser in the folder of the path now in the field. A cancelled choice leaves the
// field alone; a chosen file goes through setText, whose textChanged stores it in the current
// entry. The behaviour button is not changed.
void TFopzProg::browseProgram()
{
    const auto chosen = Services().ChooseOpenFile(this, QString(), programFilter(),
                                                  std::filesystem::path(m_appPath->text().toStdString()).parent_path());
    if (chosen)
        m_appPath->setText(QString::fromStdString(chosen->string()));
}

// Any answer but yes leaves everything as it is. After a yes the stored placements are deleted at
// once, and storing is stopped so that closing the windows does not write them back.
void TFopzProg::resetWindowSettings()
{
    if (Services().Messages().AskYesNo(kResetQuestion) != kIdYes)
        return;
    DeleteOptionKey(std::string(kFormsSection) + "\\");
    // Neither this dialog nor the main window writes its placement again this run.
    Services().Placements().StopStoring();
    if (m_host.stopPlacements)
        m_host.stopPlacements();
}

// Fills the language list, tries to open a closed checker and shows either the options or the
// label. m_spellShown records the outcome for OkChecks, which must not call writeSpelling without
// an open checker.
void TFopzProg::loadSpelling()
{
    std::vector<SpellLanguageEntry> languages;
    GetSpellLanguages(languages, kNameLanguage);
    // Taken before the sort, so the fallback is the first language as GetSpellLanguages lists it,
    // not the first by name.
    const TLanguage fallback = languages.empty() ? kFallbackWithoutSpeller : languages.front().language;
    std::stable_sort(languages.begin(), languages.end(),
                     [](const SpellLanguageEntry& a, const SpellLanguageEntry& b) { return a.name < b.name; });
    m_lang->clear();
    for (const SpellLanguageEntry& entry : languages)
        m_lang->addItem(QString::fromStdString(entry.name), int(entry.language));

    TOzSpellChecker* checker = m_host.spellChecker;
    if (checker && !checker->IsOpen()) {
        checker->SetLanguage(fallback);
        if (m_host.setDocumentLanguage)
            m_host.setDocumentLanguage(int(fallback));
        try {
            checker->Open();
        } catch (const std::exception&) {
            // The tab then shows only the label.
        }
    }
    const bool open = checker && checker->IsOpen();
    // The cast relies on buildSpellTab having made a QStackedLayout the layout of this page.
    auto* stack = static_cast<QStackedLayout*>(m_tabSpell->layout());
    stack->setCurrentWidget(open ? m_panelOrto : static_cast<QWidget*>(m_label1));
    m_spellShown = open;
    if (!open)
        return;
    for (const auto& [box, bit] : m_spellBits)
        box->setChecked(checker->Options() & bit);
    m_auto->setChecked(m_host.editor && m_host.editor->AutoSpellCheck);
    m_progr->setChecked(checker->ShowProgressWin);
    // A checker language missing from the list selects the first entry. With an empty list nothing
    // is selected, and writeSpelling then keeps the checker's language.
    const int index = m_lang->findData(int(checker->Language()));
    m_lang->setCurrentIndex(index >= 0 ? index : 0);
}

// Stores all tabs. An open caption edit returns false before anything is written, so a refused OK
// leaves the options untouched. loadOptions is called after the writers, when the new values are
// all in place.
bool TFopzProg::OkChecks()
{
    // A caption being edited keeps the dialog open (the base refuses to close).
    if (m_list->CaptionEditing())
        return false;
    if (m_host.setFormLim)
        m_host.setFormLim(m_formLim->Value());
    writeExtensions();
    writeEditor();
    if (m_spellShown)
        writeSpelling();
    if (m_host.loadOptions)
        m_host.loadOptions();
    if (m_host.editor)
        PostWindowMessage(m_host.editor, kMsgGoToPage, QVariant(-1), QVariant());
    return true;
}

// Writes each entry under its accepted caption and then empties the list and both maps together.
// Entries with the same caption share one key, so the lower row in the list wins.
void TFopzProg::writeExtensions()
{
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const QString caption = m_captions.count(item) ? m_captions[item] : item->text();
        if (!validCaption(caption))
            continue;
        const TExtData& data = m_extData[item];
        const std::string section = extKey(caption);
        WriteSubOption(section, "appPath", data.appPath);
        WriteSubOption(section, "nam", data.nam);
        WriteSubOption(section, "comp", std::to_string(data.comp));
    }
    m_list->clear();
    m_extData.clear();
    m_captions.clear();
}

// Stores the first tab, hidden boxes included. The pointer choice is stored as its button id; no
// checked button gives -1, which is stored as 0, the plain set.
void TFopzProg::writeEditor()
{
    using namespace writer;
    WriteSettingOn("AtStartBlank", m_regBlank->isChecked());
    WriteSettingNumber("maxCacheImg", m_maxCacheImg->Value());
    WriteOption("formLim", std::to_string(m_formLim->Value()));
    WriteSettingNumber("undoDeep", m_undoDeep->Value());
    WriteSettingOn("TipOfTheDay", m_sugg->isChecked());
    WriteSettingOn("Virgolette", m_virgolette->isChecked());
    WriteSettingOn("Alt", m_alt->isChecked());
    WriteSettingOn("PromemSave", m_promem->isChecked());
    WriteSettingOn("AutoHideTip", m_autoHide->isChecked());
    WriteSettingOn("BordoSx", m_bordo->isChecked());
    WriteSettingOn("Bak", m_bak->isChecked());
    WriteSettingOn("NotSaveTool", m_notSaveTool->isChecked());
    WriteSettingOn("CercaTop", m_cercaTop->isChecked());
    WriteSettingNumber("Cursors", std::max(0, m_cursors->checkedId()));
    WriteSettingNumber("TimeSave", m_editTime->Value());
}

// Needs an open checker, which OkChecks ensures through m_spellShown. The language comes first
// because switching closes and reopens the checker; the options are then read from and set on the
// checker as it stands after the switch.
void TFopzProg::writeSpelling()
{
    using namespace writer;
    TOzSpellChecker* checker = m_host.spellChecker;
    const int chosen = m_lang->currentData().isValid() ? m_lang->currentData().toInt() : int(checker->Language());
    if (chosen != int(checker->Language()))
        applyLanguage(chosen);
    constexpr std::array<const char*, 7> names = {"userDic", "roman", "caps", "repeat", "start", "point", "rate"};
    // Starting from the checker's own options keeps the bits that have no box here. With options
    // 0101 and bit 0100, an unchecked box gives 0001 and a checked one leaves 0101.
    TSpellOptions options = checker->Options();
    for (size_t i = 0; i < names.size(); ++i) {
        const auto& [box, bit] = m_spellBits[i];
        WriteSettingOn(names[i], box->isChecked(), "orto");
        options = box->isChecked() ? TSpellOptions(options | bit) : TSpellOptions(options & ~bit);
    }
    checker->SetOptions(options);
    // These two are only written to the settings here; neither the editor nor the checker is
    // touched directly.
    WriteSettingOn("auto", m_auto->isChecked(), "orto");
    WriteSettingOn("progr", m_progr->isChecked(), "orto");
}

// The result is not needed: when the dictionary cannot be loaded, the checker and the stored
// "lang" stay as they were, and writeSpelling goes on with the previous language.
void TFopzProg::applyLanguage(int lcid)
{
    SwitchSpellLanguage(*m_host.spellChecker, m_host.editor, lcid);
}

} // namespace kq
