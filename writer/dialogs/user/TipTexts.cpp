/*
 * Turns one long literal of Italian usage hints into a string list by cutting it at each CR LF
 * pair. The text sits in an unnamed namespace, so CompiledTips is the only way to it from other
 * files. The compiler joins adjacent string pieces with nothing between them, so the \r\n closing
 * a piece is what parts it from the next; without it two tips would merge into one entry. The last
 * piece carries no break, which keeps an empty tip off the end of the list. Nothing is cached
 * between calls, so there is no order of calls to keep.
 */
#include "writer/dialogs/user/TipTexts.h"

#include <QString>

namespace kq {

namespace {

// One tip per line, as the tip window's list takes them.
constexpr const char* kTipText =
    "Per avviare la correzione ortografica, è sufficiente premere F7.\r\n"
    "CTRL+F7 controlla l'ortografia di tutto l'ipertesto, pagina per pagina.\r\n"
    "Per cercare una parola nella pagina corrente usate \"Cerca >Cerca...\" (CTRL+F) e poi F3 per continuare la ricerca.\r\n"
    "F3 ripete l'ultima ricerca nella pagina; F4 la continua nelle pagine seguenti dell'ipertesto.\r\n"
    "F9 segue il collegamento su cui si trova il cursore, come un doppio clic.\r\n"
    "CTRL con i tasti cursore sposta il cursore di una parola o di un paragrafo alla volta.\r\n"
    "HOME ed END portano il cursore all'inizio e alla fine della riga.\r\n"
    "CTRL+HOME e CTRL+END portano il cursore all'inizio e alla fine della pagina.\r\n"
    "PageUP e PageDOWN scorrono la pagina di una schermata verso l'alto o verso il basso.\r\n"
    "Per creare un collegamento selezionate il testo e premete CTRL+F5, oppure il pulsante \"Collegamento\" della toolbar Formato.\r\n"
    "F5 crea un collegamento speciale, che può aprire una pagina in un'altra finestra o in una cornice.\r\n"
    "Con \"Inserisci >Immagine/mappa...\" (CTRL+I) scegliete un'immagine dall'album, dal disco o dalla raccolta clipart.\r\n"
    "Trascinando un file di immagine su una pagina lo inserite nel punto in cui lo lasciate.\r\n"
    "F12 apre l'album delle immagini, dei files e delle pagine contenuti nell'ipertesto.\r\n"
    "Un'immagine può avere zone cliccabili: selezionatela e usate \"Immagine >Aggiungi zona\".\r\n"
    "Con \"Ipertesto >Proprietà dell'ipertesto corrente...\" impostate il titolo, la copertina e il sommario del vostro ebook.\r\n"
    "La copertina è la prima pagina che il lettore vede aprendo l'ebook: \"Ipertesto >Copertina\" vi ci riporta.\r\n"
    "Con \"File >Salva ebook autoinstallante\" create un unico programma che installa l'ebook insieme al lettore.\r\n"
    "Gli stili di paragrafo si scelgono dalla casella della toolbar Paragrafi e si modificano con \"Formato >Stili...\".\r\n"
    "Modificando uno stile cambiano subito tutti i paragrafi che lo usano.\r\n"
    "Con \"Formato >Nuovo stile...\" create uno stile dal paragrafo in cui si trova il cursore.\r\n"
    "CTRL+F6 riporta il paragrafo al suo stile, annullando le modifiche fatte a mano.\r\n"
    "Con \"Inserisci >Tabella...\" (CTRL+T) inserite una tabella scegliendola fra i modelli disponibili.\r\n"
    "Il tasto TAB in una tabella sposta il cursore nella casella seguente.\r\n"
    "Le parole chiave aiutano il lettore a trovare le pagine: definitele con \"Ipertesto >Parole chiave...\" (CTRL+K).\r\n"
    "Con \"Cerca >Cerca con operatori...\" trovate le pagine che contengono due parole insieme o in alternativa.\r\n"
    "Con \"Cerca >Cerca / Sostituisci...\" (CTRL+R) sostituite una parola in tutta la pagina o in tutto l'ipertesto.\r\n"
    "ALT+freccia sinistra vi riporta alla pagina visitata in precedenza, ALT+freccia destra a quella seguente.\r\n"
    "CTRL++ e CTRL+- passano alla pagina seguente e alla precedente dell'ipertesto.\r\n"
    "Dal menu Ipertesto potete tornare rapidamente alle ultime pagine visitate.\r\n"
    "Con \"Ipertesto >Diapositive...\" concatenate le pagine in una presentazione che scorre da sola.\r\n"
    "Con \"Inserisci >Indice...\" inserite un indice delle pagine con i collegamenti già pronti.\r\n"
    "Le cornici dividono la pagina in più parti: usate \"Formato >Gestione avanzata disposizione cornici...\".\r\n"
    "Una disposizione di cornici può essere salvata e riutilizzata in altre pagine con \"Formato >Carica disposizione cornici...\".\r\n"
    "Intestazione e piè di pagina si impostano con \"Formato >Intestazione e piè di pagina...\" e si ripetono su più pagine.\r\n"
    "CTRL+F11 apre le proprietà della pagina: titolo, colori, sfondo e cambio pagina automatico.\r\n"
    "Con \"Strumenti >Finestre...\" (ALT+0) vedete, mostrate e chiudete le finestre aperte.\r\n"
    "Con \"Strumenti >Toolbars...\" scegliete quali toolbar mostrare, nascondere o lasciare automatiche.\r\n"
    "Le toolbar si possono trascinare e agganciare a qualsiasi lato della finestra.\r\n"
    "Con \"Strumenti >Opzioni del programma...\" impostate la lingua del controllo ortografico e il promemoria di salvataggio.\r\n"
    "Quorin può ricordarvi di salvare il documento a intervalli regolari: attivate il promemoria nelle opzioni.\r\n"
    "CTRL+Z annulla l'ultima modifica; la freccia accanto al pulsante Undo mostra l'elenco delle modifiche.\r\n"
    "CTRL+C, CTRL+X e CTRL+V copiano, tagliano e incollano anche immagini e tabelle.\r\n"
    "Con \"File >Esporta pagine...\" (CTRL+E) trasformate l'ipertesto in pagine HTML pronte per il web.\r\n"
    "L'esportazione in HTML Help e WinHelp crea anche i files di progetto per i compilatori di aiuto.\r\n"
    "Con \"File >Importa/apri pagine...\" portate nell'ipertesto documenti RTF, HTML e di testo.\r\n"
    "Con \"File >Stampa...\" (CTRL+P) scegliete le pagine da stampare e il loro ordine.\r\n"
    "F11 mette l'ipertesto in sola lettura, per vederlo come lo vedrà il lettore.\r\n"
    "Una password di modifica, nelle proprietà dell'ipertesto, impedisce ad altri di cambiare il vostro ebook.\r\n"
    "Con \"File >Salva come modello...\" salvate un ipertesto da usare come punto di partenza per altri.\r\n"
    "Con \"File >Nuovo da...\" iniziate un nuovo ipertesto da un modello o da un ipertesto esistente.\r\n"
    "Con \"Inserisci >Animazione/suono...\" inserite suoni e filmati nelle pagine.\r\n"
    "I plugin di effetti trasformano il testo selezionato in un'immagine: usate il pulsante \"Plugin\" della toolbar Formato.\r\n"
    "Con \"Inserisci >Simbolo...\" (SHIFT+F2) inserite caratteri che non trovate sulla tastiera.";

} // namespace

// Builds a new list on each call, so a caller may reorder or trim its copy without changing what
// the next caller gets. Place in the list is place in the text: index 0 is the F7 spelling tip,
// index 1 the CTRL+F7 one, and the last index the SHIFT+F2 symbol tip. A tip inserted in the
// middle moves the later ones up by one, which matters wherever a tip is remembered by its number.
// The text is fixed when the program is built, so the list is never empty.
QStringList CompiledTips()
{
    // The literal's bytes must be UTF-8 for the accents to survive: the "è" of the first tip is
    // the two bytes C3 A8 and decodes to a single character. The pair \r\n is matched as one
    // separator and dropped, whereas splitting at \n alone would leave a carriage return at the
    // end of the tips. split keeps empty parts by default, so "A\r\nB" gives two entries but
    // "A\r\nB\r\n" would give a third, empty one, and a blank line between two tips would become
    // an empty tip.
    return QString::fromUtf8(kTipText).split(QStringLiteral("\r\n"));
}

} // namespace kq
