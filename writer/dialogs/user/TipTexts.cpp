#include "writer/dialogs/user/TipTexts.h"

#include <QString>

namespace kq {

namespace {

// One tip per line, as the tip window's list takes them.
constexpr const char* kTipText =
    "Per avviare la correzione ortografica, è sufficiente premere F7.\r\n"
    "Per cercare una parola nella pagina corrente usate \"Modifica >Cerca...\" e poi F3 per continuare la ricerca.\r\n"
    "F3 ripete l'ultima ricerca nella pagina; F4 la continua nelle pagine seguenti dell'ipertesto.\r\n"
    "Premendo F9 passate dalla modalità di modifica all'anteprima e viceversa.\r\n"
    "CTRL con i tasti cursore sposta il cursore di una parola o di un paragrafo alla volta.\r\n"
    "HOME ed END portano il cursore all'inizio e alla fine della riga.\r\n"
    "CTRL+HOME e CTRL+END portano il cursore all'inizio e alla fine della pagina.\r\n"
    "PageUP e PageDOWN scorrono la pagina di una schermata verso l'alto o verso il basso.\r\n"
    "Per creare un collegamento selezionate il testo e premete il pulsante \"Collegamento\" della toolbar Formato.\r\n"
    "Un doppio clic su un collegamento, tenendo premuto CTRL, vi porta alla pagina collegata.\r\n"
    "Con \"Inserisci >Immagine...\" potete scegliere un'immagine dall'album, dal disco o dalla raccolta clipart.\r\n"
    "Trascinando un file di immagine su una pagina lo inserite nel punto in cui lo lasciate.\r\n"
    "Con \"Ipertesto >Album immagini e files...\" vedete tutte le immagini e i files contenuti nell'ipertesto.\r\n"
    "Un'immagine può avere zone cliccabili: selezionatela e premete \"Aggiungi zona cliccabile\".\r\n"
    "Con \"Ipertesto >Proprietà ipertesto...\" impostate il titolo, la copertina e il sommario del vostro ebook.\r\n"
    "La copertina è la prima pagina che il lettore vede aprendo l'ebook.\r\n"
    "Con \"File >Salva ebook autoinstallante...\" create un unico programma che installa l'ebook insieme al lettore.\r\n"
    "Gli stili di paragrafo si scelgono dalla casella della toolbar Paragrafi e si modificano con \"Formato >Stile paragrafo...\".\r\n"
    "Modificando uno stile cambiano subito tutti i paragrafi che lo usano.\r\n"
    "Con \"Formato >Nuovo stile\" create uno stile dal paragrafo in cui si trova il cursore.\r\n"
    "Con \"Inserisci >Tabella...\" inserite una tabella scegliendola fra i modelli disponibili.\r\n"
    "Il tasto TAB in una tabella sposta il cursore nella cella seguente.\r\n"
    "Le parole chiave aiutano il lettore a trovare le pagine: definitele con \"Ipertesto >Parole chiave...\".\r\n"
    "Con \"Modifica >Cerca con operatori...\" trovate le pagine che contengono due parole insieme o in alternativa.\r\n"
    "Con \"Modifica >Cerca/Sostituisci...\" sostituite una parola in tutta la pagina o in tutto l'ipertesto.\r\n"
    "Il pulsante \"Indietro\" della toolbar vi riporta alla pagina visitata in precedenza.\r\n"
    "Dal menu Ipertesto potete tornare rapidamente alle ultime pagine visitate.\r\n"
    "Con \"Ipertesto >Diapositive...\" concatenate le pagine in una presentazione che scorre da sola.\r\n"
    "Con \"Inserisci >Indice...\" inserite un indice delle pagine con i collegamenti già pronti.\r\n"
    "Le cornici dividono la pagina in più parti: usate \"Ipertesto >Proprietà cornici...\".\r\n"
    "Una disposizione di cornici può essere salvata e riutilizzata in altre pagine.\r\n"
    "Intestazione e piè di pagina si impostano nelle proprietà della pagina e si ripetono su più pagine.\r\n"
    "Un collegamento speciale può aprire la pagina in una finestra separata, con le dimensioni che preferite.\r\n"
    "Con \"Strumenti >Finestre...\" vedete e chiudete le finestre secondarie aperte.\r\n"
    "Con \"Strumenti >Toolbars...\" scegliete quali toolbar mostrare, nascondere o lasciare automatiche.\r\n"
    "Le toolbar si possono trascinare e agganciare a qualsiasi lato della finestra.\r\n"
    "Con \"Strumenti >Opzioni del programma...\" impostate la lingua del controllo ortografico e il salvataggio automatico.\r\n"
    "Quorin può ricordarvi di salvare il documento a intervalli regolari: attivate il promemoria nelle opzioni.\r\n"
    "CTRL+Z annulla l'ultima modifica; la freccia accanto al pulsante Annulla mostra l'elenco delle modifiche.\r\n"
    "CTRL+C, CTRL+X e CTRL+V copiano, tagliano e incollano anche immagini e tabelle.\r\n"
    "Con \"File >Esporta...\" trasformate l'ipertesto in pagine HTML pronte per il web.\r\n"
    "L'esportazione in HTML Help e WinHelp crea anche i files di progetto per i compilatori di aiuto.\r\n"
    "Con \"File >Importa...\" portate nell'ipertesto documenti RTF, HTML e di testo.\r\n"
    "Importando una pagina HTML potete seguire anche i collegamenti e importare le pagine collegate.\r\n"
    "Con \"File >Stampa...\" scegliete le pagine da stampare e il loro ordine.\r\n"
    "Con \"Ipertesto >Sola lettura\" proteggete l'ipertesto da modifiche accidentali.\r\n"
    "Una password di modifica impedisce ad altri di cambiare il vostro ebook.\r\n"
    "I modelli di pagina vi fanno risparmiare tempo: salvate una pagina come modello e riusatela.\r\n"
    "Con \"File >Nuovo da...\" iniziate un nuovo ipertesto da un modello o da un ipertesto esistente.\r\n"
    "Con \"Inserisci >Multimedia...\" inserite suoni e filmati nelle pagine.\r\n"
    "I plugin di effetti trasformano il testo selezionato in un'immagine: usate il pulsante \"Plugin\" della toolbar Formato.\r\n"
    "Con \"Inserisci >Simbolo...\" inserite caratteri che non trovate sulla tastiera.\r\n"
    "Un clic con il tasto destro su un oggetto apre il menu delle sue proprietà.\r\n"
    "Gli esempi in \"? >Esempi (in editor)...\" mostrano come sono fatti gli ebook di Quorin.";

} // namespace

QStringList CompiledTips()
{
    return QString::fromUtf8(kTipText).split(QStringLiteral("\r\n"));
}

} // namespace kq
