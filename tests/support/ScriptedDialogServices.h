/*
 * Stands in for the real dialogs so a test can drive code that asks the user something. The test
 * fills the queues beforehand, the code under test asks through the DialogServices interface, and
 * the test then reads boxes and asked. Parent widgets, titles and proposed values are ignored;
 * only the order of the questions decides which answer goes where.
 */
#pragma once
// Dialog services for tests: message boxes recorded and answered from a
// script, and every other question answered from a queue (nothing queued:
// the user cancelled). Each question asked is counted.

#include "model/MessageBoxRecorder.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/FormPlacement.h"

#include <deque>

namespace kq::test {

class ScriptedDialogServices final : public DialogServices {
public:
    MessageBoxes& Messages() override { return boxes; }
    FormPlacementStore& Placements() override { return placements; }
    Product ProductOf() const override { return product; }
    std::optional<QString> InputBox(QWidget*, const QString&, const QString&, const QString&) override
    {
        return next(texts);
    }
    std::optional<QColor> ChooseColour(QWidget*, const QColor&) override { return next(colours); }
    std::optional<std::filesystem::path> ChooseOpenFile(QWidget*, const QString&, const QString&,
                                                        const std::filesystem::path&) override
    {
        return next(files);
    }
    std::optional<std::filesystem::path> ChooseSaveFile(QWidget*, const QString&, const QString&,
                                                        const std::filesystem::path&) override
    {
        // Takes from the same queue as ChooseOpenFile, so a test that opens and then saves queues
        // both paths in that order.
        return next(files);
    }

    MessageBoxRecorder boxes;
    FormPlacementStore placements;
    Product product = Product::Writer;
    std::deque<QString> texts;
    std::deque<QColor> colours;
    std::deque<std::filesystem::path> files;
    int asked = 0;

private:
    template <class T>
    std::optional<T> next(std::deque<T>& queue)
    {
        // Counted before the queue is looked at, so a cancelled question counts too; message boxes
        // do not pass through here.
        ++asked;
        if (queue.empty())
            return std::nullopt;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

} // namespace kq::test
