#pragma once
// The form localiser: applies a localisation table to a form and to every
// named object below it, by objectName. The properties the tables name map to
// Qt as follows: caption to the window title, a label's or button's text, a
// menu's title, a group box's title or a tab page's tab text; hint to the tool
// tip (the part before a "|") and the status tip (the part after it, or all);
// text to a line edit's or an editable combo box's text; items to a combo box
// or list widget; lines to a text edit; tabs to a tab bar's or tab widget's
// tabs; columns (caption, width, alignment) to a tree or table widget's
// header; filter and title to a file dialog. Other classes take these names
// through a Q_PROPERTY of the same name that they declare themselves.

#include <QString>
#include <QStringList>

#include <string_view>

class QWidget;

namespace kq {

class TOzLanguager {
public:
    explicit TOzLanguager(QWidget& owner) : m_owner(owner) {}

    // Applies a Windows-1252 table at once. Never throws and never tells the
    // user: a property that fails is skipped, what was applied stays.
    void SetLocalizationString(std::string_view table) noexcept;

    // "component.property" for every localisable property of the form, the
    // form first, then its objects in creation order.
    QStringList PropertiesList() const;

private:
    QWidget& m_owner;
};

// How forms localise themselves: their tables are UTF-8 literals, converted
// to Windows-1252 here before they are applied.
void LocalizeForm(QWidget& form, std::string_view utf8Table) noexcept;

// Blanks and control characters off both ends, as the table's values are
// trimmed.
QString TrimmedAsTable(const QString& text);

// A file-dialog filter written "description|patterns|...", patterns split by
// ";", as Qt name filters "description (patterns)".
QStringList NameFiltersFromFilter(const QString& filter);

} // namespace kq
