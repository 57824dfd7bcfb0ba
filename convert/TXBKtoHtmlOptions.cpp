// The HTML export options as the writer's dialogs keep them in the options
// store, section "htmlexp".

#include "convert/TXBKtoHtml.h"

#include "model/u3UtilsOptions.h"

#include <charconv>

namespace kq {

namespace {

// Shared by the reads and the writes below, so both sides keep using the same section.
constexpr std::string_view kSection = "htmlexp";

// Gives a value only when the whole stored text is one decimal integer that fits an int. "12"
// gives 12, while "12px", " 12", an empty text or an overflowing number gives nothing.
std::optional<int> readInt(std::string_view name)
{
    const std::string text = ReadSubOption(kSection, name);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// An empty or malformed option leaves field as it was; any nonzero number, such as 2 or -1, counts
// as true.
void readBool(std::string_view name, bool& field)
{
    if (const std::optional<int> v = readInt(name))
        field = *v != 0;
}

} // namespace

void TXBKtoHtml::ReadOptions()
{
    readBool("expOrigName", ExpOrigName);
    readBool("expSepImage", ExpSepImage);
    readBool("expMetaTitle", ExpMetaTitle);
    readBool("expMetaKey", ExpMetaKey);
    readBool("expCompatibleOB", ExpCompatibleOB);
    readBool("expAlt", ExpAlt);
    // Only 0 and 1 are accepted, so a stored 2 keeps the current value.
    if (const std::optional<int> v = readInt("expTipoExt"); v && (*v == 0 || *v == 1))
        ExpTipoExt = *v;
    // An empty text counts as no setting and keeps the current ExpImages.
    const std::string images = ReadSubOption(kSection, "expImages");
    if (!images.empty())
        ExpImages = images;
}

// The names must match those in ReadOptions, or a setting no longer reads back.
void TXBKtoHtml::WriteOptions() const
{
    WriteSubOptionInt(kSection, "expOrigName", ExpOrigName);
    WriteSubOptionInt(kSection, "expSepImage", ExpSepImage);
    WriteSubOptionInt(kSection, "expMetaTitle", ExpMetaTitle);
    WriteSubOptionInt(kSection, "expMetaKey", ExpMetaKey);
    WriteSubOptionInt(kSection, "expCompatibleOB", ExpCompatibleOB);
    WriteSubOptionInt(kSection, "expAlt", ExpAlt);
    WriteSubOptionInt(kSection, "expTipoExt", std::uint8_t(ExpTipoExt));
    WriteSubOption(kSection, "expImages", ExpImages);
}

} // namespace kq
