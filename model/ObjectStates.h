#pragma once
// The values of the state byte (record offset 4) by kind, named after what
// each value means for that kind. Free and in-use values also stand in the
// kind table (TOggettiHel.cpp), which is built from these.

#include <cstdint>

namespace kq {

// Kind 0, text page.
struct PageStates {
    enum : std::uint8_t { InUse = 0, Free = 3 };
};

// Kind 1, link: the in-use state follows the address's prefix.
struct LinkStates {
    enum : std::uint8_t { Plain = 4, Free = 5, DocumentLink = 6, Web = 7, Mail = 8 };
};

// Kinds 2 and 3, packed file.
struct PackedFileStates {
    enum : std::uint8_t { InUse = 4, Free = 5 };
};

// Kinds 5 and 6, picture.
struct PictureStates {
    enum : std::uint8_t { Gif = 0, OtherFormat = 1, Free = 3 };
};

// Kind 7, program.
struct ProgramStates {
    enum : std::uint8_t { Free = 1 };
};

// Kind 8, table.
struct TableStates {
    enum : std::uint8_t { Free = 0, InUse = 2 };
};

// Kind 9, frame layout.
struct FrameLayoutStates {
    enum : std::uint8_t { Free = 1, InUse = 2 };
};

// Kind 10, special link.
struct SpecialLinkStates {
    enum : std::uint8_t {
        Free = 0,
        ToTarget = 1,
        CloseWindow = 2,
        KeywordWindow = 3,
        PreviousPage = 4,
        NextPage = 5,
        AutoImport = 6,
    };
};

// Kind 11, short object.
struct ShortObjectStates {
    enum : std::uint8_t {
        Free = 0,
        InUse = 1,
        Panel = 5,
        ReadingOrder = 10,
        Script = 11,
        Html = 12,
        LaunchWindow = 13,
        Anchor = 14,
        CatalogueLink = 15,
        PicturePlaceholder = 21,
        ReferencePlaceholder = 22,
        PageTextPlaceholder = 23,
        MainObjectPlaceholder = 24,
        XSizePlaceholder = 25,
        YSizePlaceholder = 26,
        Parameters = 27,
        FileName = 28,
    };
};

// Kind 13, local data object.
struct DataObjectStates {
    enum : std::uint8_t { Free = 0, InUse = 7 };
};

// Kinds 12 and 16 to 23 (and 11 and 24 when just made): 0 free, 1 in use.
struct CommonStates {
    enum : std::uint8_t { Free = 0, InUse = 1 };
};

// Kind 20, static form field.
struct StaticFieldStates {
    enum : std::uint8_t {
        Free = 0,
        TextBox = 1,
        PasswordBox = 2,
        FileBox = 3,
        TextArea = 4,
        Hidden = 5,
        RadioButton = 6,
        CheckBox = 7,
        List = 8,
        ComboBox = 9,
        FloatingFrame = 18,
    };
};

// Kind 21, dynamic form field.
struct DynamicFieldStates {
    enum : std::uint8_t {
        Free = 0,
        TextBox = 1,
        TextArea = 2,
        List = 6,
        ComboBox = 7,
        ServerList = 11,
        ServerHtml = 12,
    };
};

// Kind 22, form button.
struct ButtonStates {
    enum : std::uint8_t { Free = 0, Submit = 1, Reset = 3 };
};

// Kind 24, multimedia.
struct MultimediaStates {
    enum : std::uint8_t {
        Free = 0,
        Sound = 1,
        Sound2 = 2,
        Video = 3,
        Video2 = 4,
        EmbeddedProgram = 5,
        ComponentInstance = 6,
    };
};

} // namespace kq
