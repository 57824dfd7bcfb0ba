#pragma once
// The reader's open dialog: e-books only. It saves nothing and asks for no
// password.

#include "writer/FileChooser.h"

namespace kq::reader {

class ReaderFileChooser final : public writer::FileChooser {
public:
    std::optional<std::filesystem::path> chooseOpenFile(QWidget* parent, const std::filesystem::path& folder) override;
    std::optional<writer::SaveChoice> chooseSaveFile(QWidget*, const std::filesystem::path&,
                                                     const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> askEditPassword(QWidget*) override { return std::nullopt; }
};

} // namespace kq::reader
