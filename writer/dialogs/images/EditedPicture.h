#pragma once
// What the album and the image-editing dialog share around a picture or file
// edited in another program: the copy handed to it, reading the result back
// and putting a picture's new content in place of an album picture's.

#include "model/TXBKset.h"

#include <stdexcept>
#include <string>

namespace kq {

inline constexpr char kCannotStartEditor[] =
    "Dovresti definire l'editor in Windows, oppure in Quorin usando \"Strumenti >Opzioni programma...\"";
inline constexpr char kEditRunning[] = "Immagine in corso di edit...";
inline constexpr char kEditorEndedUnchanged[] =
    "Il programma di modifica è terminato senza cambiare l'immagine. Se la stai ancora modificando, salvala e "
    "premi \"Applica\".";
inline constexpr char kEditorEndedStatus[] = "Programma terminato: \"Applica\" riprende l'immagine salvata.";

// The edited file could not be read back: nothing was changed.
class EditedFileError : public std::runtime_error {
public:
    explicit EditedFileError(const std::string& path)
        : std::runtime_error("Impossibile leggere il file modificato: " + path)
    {
    }
};

// A copy of the object's content in the document's temporary folder, named
// after its stored file name (a name that never leaves that folder); its path.
// Throws TempFileError or EditedFileError.
std::string CopyForEditing(TXBKset& document, const TXBKoggetto& object);

// The picture in the edited file, not registered yet (or the document's equal
// one). Throws EditedFileError when it is missing or not a picture.
NewPictureObject ReadEditedPicture(TXBKset& document, const std::string& path);

// The album picture takes the other picture's content and record (its index
// and name stay), with the undo step "Modifica immagine <name>" when registered; the
// other one is freed unless registered. False for kinds other than pictures.
bool ReplacePictureContent(TXBKoggetto& target, NewPictureObject other);

} // namespace kq
