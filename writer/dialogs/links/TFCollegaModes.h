#pragma once
// The link dialog's modes as one table: the window caption, its tab
// pictures, the tabs shown, the panels and the tab active at show.

#include <cstdint>
#include <string_view>

namespace kq {

enum class CollegaTab : std::uint8_t {
    LinkInterno,     // a page of this e-book
    AltroIpertesto,  // a page of another e-book
    Internet,        // the address book
    Zip,             // a packed file
    Modelli,         // new page from a template
    LinkInternoC,    // new page copying a page of this e-book
    AltroIpertestoC, // new page copying a page of another e-book
    Html,            // new page from an HTML file
    Vuota,           // blank new page
};
inline constexpr int kCollegaTabs = 9;

enum class CollegaImages : std::uint8_t { Collega, Nuova, Incolla };

struct CollegaModeRow {
    std::uint8_t mode;
    std::string_view caption;
    CollegaImages images;
    std::uint16_t tabs; // bit (1 << tab)
    bool anchorPanel;
    bool topPanel;
    bool addressPanel;
    bool okNotChange; // "&Ok, e non cambiare pagina" at show
    CollegaTab active;
    bool newPageCaptions; // "Da altro ipertesto", "Da pagina esistente"
};

constexpr std::uint16_t CollegaTabBit(CollegaTab tab) { return std::uint16_t(1u << unsigned(tab)); }

// nullptr for a mode the dialog does not have (8, above 11).
const CollegaModeRow* CollegaMode(std::uint8_t mode);

} // namespace kq
