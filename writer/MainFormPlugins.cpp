// Effect plug-ins: the two menus built from the settings at creation, and
// the commands that hand the selected text or picture to a plug-in through
// the picture-editing dialog.
#include "writer/MainForm.h"

#include "components/qt/TOzToolBar97.h"
#include "editor/MyFont.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKbox.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace kq::writer {

namespace {

// Builds a menu of effect plug-ins for text and one for pictures, and runs the chosen entry on the
// current selection. BuildPluginMenus fills the two plug-in vectors and ties each menu item to a
// position in its vector; RunTextPlugin and RunImagePlugin use that position to find the program,
// and pass it to OpenImageEditor. Vector and menu are therefore replaced together.
constexpr const char* kSelectText = "Seleziona un blocco di testo.";

// Null if the bar or the action is missing, or if the action is not shown on that bar as a tool
// button.
QToolButton* buttonOf(QToolBar* bar, QAction* action)
{
    return bar && action ? qobject_cast<QToolButton*>(bar->widgetForAction(action)) : nullptr;
}

} // namespace

void TMainForm::BuildPluginMenus()
{
    // One row per plug-in kind. The vector and the menu pointer are references, so the loop below
    // writes straight into the form's own members.
    struct Kind {
        const char* key;
        const char* toolbar;
        const char* button;
        const char* menu;
        std::vector<EffectPlugin>& plugins;
        QMenu*& popup;
        void (TMainForm::*run)(std::size_t);
        QToolButton::ToolButtonPopupMode popupMode;
    };
    const Kind kinds[] = {
        {kPluginTextKind, "ToolbarFormato", "BPluginText", "PopupMenuPluginT", m_textPlugins, m_popupPluginT,
         &TMainForm::RunTextPlugin, QToolButton::InstantPopup},
        {kPluginImageKind, "ToolBarImage", "BPluginImg", "PopupMenuPluginI", m_imagePlugins, m_popupPluginI,
         &TMainForm::RunImagePlugin, QToolButton::MenuButtonPopup},
    };
    for (const Kind& kind : kinds) {
        EffectPluginList read;
        try {
            // A failed read is reported and the loop goes on, so trouble with one kind does not
            // keep the other from getting its menu.
            read = ReadEffectPlugins(kind.key);
        } catch (const std::exception& error) {
            m_services->messages->ShowError(error.what());
        }
        kind.plugins = std::move(read.plugins);
        // The former menu goes with its items, so building again does not leave entries pointing
        // at the replaced list. The pointer must be null or a live menu.
        delete kind.popup;
        kind.popup = new QMenu(this);
        kind.popup->setObjectName(QString::fromLatin1(kind.menu));
        for (std::size_t i = 0; i < kind.plugins.size(); ++i) {
            QAction* item = kind.popup->addAction(QString::fromStdString(kind.plugins[i].name));
            // The index and the method are captured by value, since both the loop variable and the
            // row are gone when the item is clicked.
            connect(item, &QAction::triggered, this,
                    [this, i, run = kind.run] { m_commands.run([this, i, run] { (this->*run)(i); }); });
        }
        QAction* button = action(kind.button);
        if (!button)
            continue;
        button->setMenu(kind.popup);
        if (QToolButton* tool = buttonOf(toolbar(kind.toolbar), button))
            tool->setPopupMode(kind.popupMode);
        if (!read.anyEntry)
            setCommandVisible(kind.button, false);
    }
}

void TMainForm::BPluginTextClick()
{
    if (QToolButton* tool = buttonOf(toolbar("ToolbarFormato"), action("BPluginText")))
        tool->showMenu();
}

void TMainForm::RunTextPlugin(std::size_t entry)
{
    // The position comes from a menu item, so it is checked against the present list before use.
    if (m_viewerMode || entry >= m_textPlugins.size())
        return;
    auto* box = qobject_cast<TXBKbox*>(m_editor->ActiveControl());
    if (!box) {
        m_editor->FocusActive();
        return;
    }
    TXBKTextAttributes* attributes = box->GetTextAttributes();
    std::string selected;
    try {
        if (attributes)
            selected = attributes->GetSelText();
    } catch (const std::exception&) {
        selected.clear(); // an unreadable selection is no selection
    }
    // Null attributes also end here, because selected stays empty without them; the code below can
    // use the pointer without another test.
    if (selected.empty()) {
        m_services->messages->ShowInfo(kSelectText);
        return;
    }
    const EffectPlugin& plugin = m_textPlugins[entry];
    TextEffectInput input;
    input.params = plugin.params;
    // Editor text and font names are cp1252, while the plug-in arguments are built from UTF-8.
    input.text = cp1252ToUtf8(selected);
    input.font = cp1252ToUtf8(attributes->GetName());
    input.size = attributes->GetSize();
    input.colour = attributes->GetColor();
    input.background = box->BackgroundColour;
    const std::uint8_t style = attributes->GetStyle();
    // Bold and italic are separate bits of the style, so a text with both sets both flags.
    input.bold = style & fsBold;
    input.italic = style & fsItalic;
    QStringList arguments;
    for (const std::string& argument : TextPluginArguments(input))
        arguments << QString::fromStdString(argument);
    // No picture object goes along, and the parameters argument stays empty because plugin.params
    // is already worked into the argument list.
    OpenImageEditor(2, nullptr, QString::fromStdString(plugin.program), {}, arguments);
    m_editor->FocusActive();
}

void TMainForm::RunImagePlugin(std::size_t entry)
{
    if (m_viewerMode || entry >= m_imagePlugins.size())
        return;
    // Without a selected picture the command ends silently, unlike the text command, which asks
    // for a selection.
    TMyyImage* image = SelectedImageView();
    if (!image)
        return;
    const EffectPlugin& plugin = m_imagePlugins[entry];
    // Here the picture object itself is handed over, and the parameters travel as one string
    // instead of an argument list.
    OpenImageEditor(1, image->Object(), QString::fromStdString(plugin.program),
                    QString::fromStdString(plugin.params));
    m_editor->FocusActive();
}

} // namespace kq::writer
