#pragma once
// Everything a dialog asks of the user beside its own controls goes through
// one services object handed to it: the message boxes, an input box, the
// main window's one colour dialog, the open and save dialogs, and the
// placement store. The program hands in QtDialogServices; tests hand in a
// scripted one, so no nested event loop waits inside a test.

#include "writer/dialogs/base/Product.h"

#include <QColor>
#include <QString>

#include <filesystem>
#include <optional>

class QColorDialog;
class QWidget;

namespace kq {

class FormPlacementStore;
class MessageBoxes;

class DialogServices {
public:
    virtual ~DialogServices() = default;

    virtual MessageBoxes& Messages() = 0;
    virtual FormPlacementStore& Placements() = 0;
    virtual Product ProductOf() const { return Product::Writer; }

    // The text typed, nothing after Cancel.
    virtual std::optional<QString> InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                            const QString& value) = 0;
    // The colour chosen, nothing after Cancel. One dialog for the program, so
    // its custom colours stay between uses.
    virtual std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial) = 0;
    // filter is written "description|patterns|...", as the localisation tables hold it.
    virtual std::optional<std::filesystem::path> ChooseOpenFile(QWidget* parent, const QString& title,
                                                                const QString& filter,
                                                                const std::filesystem::path& folder) = 0;
    virtual std::optional<std::filesystem::path> ChooseSaveFile(QWidget* parent, const QString& title,
                                                                const QString& filter,
                                                                const std::filesystem::path& proposed) = 0;
};

// The program's services: Qt's dialogs, the given message boxes and store.
class QtDialogServices final : public DialogServices {
public:
    QtDialogServices(MessageBoxes& messages, FormPlacementStore& placements, Product product = Product::Writer);
    ~QtDialogServices() override;

    MessageBoxes& Messages() override { return m_messages; }
    FormPlacementStore& Placements() override { return m_placements; }
    Product ProductOf() const override { return m_product; }
    std::optional<QString> InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& value) override;
    std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial) override;
    std::optional<std::filesystem::path> ChooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                                                        const std::filesystem::path& folder) override;
    std::optional<std::filesystem::path> ChooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                                                        const std::filesystem::path& proposed) override;

private:
    MessageBoxes& m_messages;
    FormPlacementStore& m_placements;
    Product m_product;
    QColorDialog* m_colour = nullptr; // made on first use, freed with the services
};

} // namespace kq
