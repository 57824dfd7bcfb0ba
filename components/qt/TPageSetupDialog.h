#pragma once
// The page-setup dialog with its printer profile: the printer (a CUPS printer,
// or the PDF output when there is none), its paper and device settings and the
// four margins, stored under a profile name and applied again when that name
// is selected. The page printer reads the margins and the factors from it.

#include "components/PrinterProfile.h"

#include <QFlags>
#include <QMarginsF>
#include <QPageLayout>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QPrinter;
class QWidget;

namespace kq {

class MessageBoxes;

enum class TPageSetupFlags : std::uint16_t {
    poDefaultMinMargins = 0x001,
    poDisableMargins = 0x002,
    poMargins = 0x004,
    poMinMargins = 0x008,
    poDisableOrientation = 0x010,
    poDisablePaper = 0x020,
    poDisablePrinter = 0x040,
    poHundredthsOfMillimeters = 0x080,
    poThousandthsOfInches = 0x100,
};
Q_DECLARE_FLAGS(TPageOptions, TPageSetupFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPageOptions)

// No printer can be reached.
std::string NoPrinterMessage();

class TPageSetupDialog {
public:
    // `messages` tells the user when no printer can be reached; `owner` is the
    // window the dialog belongs to (the active window when none).
    explicit TPageSetupDialog(MessageBoxes& messages, QWidget* owner = nullptr);
    ~TPageSetupDialog();
    TPageSetupDialog(const TPageSetupDialog&) = delete;
    TPageSetupDialog& operator=(const TPageSetupDialog&) = delete;

    TPageOptions Options() const { return m_options; }
    void SetOptions(TPageOptions value);

    // Margins in the unit the options choose (hundredths of a millimetre, or
    // thousandths of an inch). The left margin must stay above its minimum,
    // the others at or above theirs; a minimum never above its margin. Values
    // breaking the rule are ignored.
    std::int32_t MarginLeft() const { return m_margins.left; }
    std::int32_t MarginTop() const { return m_margins.top; }
    std::int32_t MarginRight() const { return m_margins.right; }
    std::int32_t MarginBottom() const { return m_margins.bottom; }
    void SetMarginLeft(std::int32_t value);
    void SetMarginTop(std::int32_t value);
    void SetMarginRight(std::int32_t value);
    void SetMarginBottom(std::int32_t value);
    std::int32_t MinMarginLeft() const { return m_minMargins.left; }
    std::int32_t MinMarginTop() const { return m_minMargins.top; }
    std::int32_t MinMarginRight() const { return m_minMargins.right; }
    std::int32_t MinMarginBottom() const { return m_minMargins.bottom; }
    void SetMinMarginLeft(std::int32_t value);
    void SetMinMarginTop(std::int32_t value);
    void SetMinMarginRight(std::int32_t value);
    void SetMinMarginBottom(std::int32_t value);

    const std::string& IniFile() const { return m_iniFile; }
    void SetIniFile(std::string value) { m_iniFile = std::move(value); }
    const std::string& RegString() const { return m_regString; }
    void SetRegString(std::string value) { m_regString = std::move(value); }
    // The profile name; setting it loads the profile.
    const std::string& IniSettings() const { return m_iniSettings; }
    void SetIniSettings(std::string_view name);

    // Shows the page setup; true when confirmed. The margins are taken back
    // from the dialog either way.
    bool Execute();
    // Stores the current printer and margins under the current profile name.
    // Throws RegistryAccessError when the settings cannot be written.
    void SaveSettings();

    // The paper in hundredths of a millimetre, and printer pixels per
    // hundredth of a millimetre across and down.
    std::int32_t PageWidth() const { return m_pageWidth; }
    std::int32_t PageHeight() const { return m_pageHeight; }
    float HorizontalFactor() const { return m_factorX; }
    float VerticalFactor() const { return m_factorY; }

    // Set when not even the PDF output can stand in for a printer.
    bool NoPrinter() const { return m_noPrinter; }
    // A printer left active by a job that could not start refuses every
    // setting: it is replaced by a fresh one with the same settings. Called
    // before a print command, never while a job runs.
    void RecoverPrinter();
    // The printer jobs go to; its painter origin is the paper's corner.
    QPrinter& Printer() { return *m_printer; }
    const QPrinter& Printer() const { return *m_printer; }
    // The profile as it would be saved now.
    PrinterProfile CurrentProfile() const;

private:
    struct Margins {
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    void SelectPrinter(const std::string& device);
    void ApplyProfile(const LoadedPrinterProfile& loaded);
    void TakeMarginsFrom(const QPrinter& printer);
    QPageLayout::Unit MarginUnit() const;
    double UnitsPerLayoutUnit() const;
    QMarginsF LayoutMargins() const;
    void ComputePageMetrics();
    void ShowNoPrinter();

    MessageBoxes& m_messages;
    QPointer<QWidget> m_owner;
    std::unique_ptr<QPrinter> m_printer;
    bool m_noPrinter = false;
    TPageOptions m_options;
    Margins m_margins;
    Margins m_minMargins;
    std::string m_iniFile;
    std::string m_regString;
    std::string m_iniSettings;
    std::string m_driver;
    std::string m_port;
    DeviceModeFields m_keptMode; // scale and source, which the printer has no place for
    std::int32_t m_pageWidth = 0;
    std::int32_t m_pageHeight = 0;
    float m_factorX = 0;
    float m_factorY = 0;
};

} // namespace kq
