// RTF text: the text driver's mutations with RTF tokens, so that random
// inputs reach the header tables, tables, pictures and destination groups.
#include "FuzzDriverCore.h"

#include <iterator>
#include <vector>

namespace {

using kq::fuzz::Bytes;
using kq::fuzz::Rng;

// A control word without a closing space joins whatever follows it: \b before a 0 reads as \b0.
// Groups such as {\pict\pngblip stay open until a } lands behind them. The \bin entries announce
// raw bytes, and 999999999 of them is far more than an input of 64 KB can hold; the number after
// \li- does not fit 64 bits.
const char* const kTokens[] = {
    "{", "}", "\\par ", "\\pard", "\\plain", "\\b", "\\b0", "\\i", "\\ul", "\\v ", "\\f1 ", "\\fs-7", "\\cf2 ",
    "\\s1 ", "\\qc", "\\li-99999999999999999999", "\\ri0", "\\sl-240", "\\up6", "\\'", "\\'e8", "\\'4",
    "\\bin", "\\bin3 ", "\\bin999999999 ", "\\bin-1 ", "\\*", "{\\*\\x ", "\\pict", "{\\pict\\wmetafile8 ",
    "{\\pict\\pngblip ", "{\\pict\\dibitmap0 ", "{\\pict\\jpegblip ", "\\picw1000000000", "\\pich0",
    "\\picwgoal", "\\picbmp", "0100090000", "ffd8ff", "\\trowd", "\\cellx", "\\cellx2000", "\\cellx-5",
    "\\clcfpat1", "\\intbl", "\\cell ", "\\row ", "\\page", "\\sect", "{\\footnote ", "{\\header ",
    "{\\*\\annotation ", "{\\*\\atnauthor ", "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt ", "{\\pn\\pnlvlbody}",
    "{\\*\\shppict", "{\\nonshppict", "\\chftn", "\\u8364?", "\\u-3916 ", "\\uc0", "{\\uc2 ", "\\line", "\t", "\\picscalex50",
    "{\\field{\\*\\fldinst{HYPERLINK \"http://x/\"}}{\\fldrslt ", "{\\*\\fldinst{HYPERLINK \\\\l \"b\"}}",
    "{\\*\\bkmkstart b}", "{\\field{\\*\\fldinst HYPERLINK \"#b\"}{\\fldrslt x}}", "\\tab", "\\emdash", "\\\\", "\\{", "\\}", "<", "&", "\r\n",
    "{\\*\\listtable{\\list{\\listlevel\\levelnfc23}{\\listlevel\\levelnfc0}\\listid1}}", "{\\listlevel\\levelnfc255}",
    "{\\listoverridetable{\\listoverride\\listid1\\ls1}}", "\\ls1 ", "\\ilvl1", "\\ilvl-9", "{\\listtext ",
    "" /* NUL */,
};

// Has the signature of Mutator, so RunFuzzDriver can call it without knowing about RTF or its
// tokens.
void mutate(Bytes& b, Rng& rng, const std::vector<Bytes>& corpus)
{
    kq::fuzz::MutateText(b, rng, corpus, kTokens, std::size(kTokens));
}

} // namespace

int main(int argc, char** argv)
{
    // The third value keeps one mutant in 64 and the fourth stops that at 4096 inputs, so a corpus
    // that starts nearly empty fills after about 262144 mutants.
    return kq::fuzz::RunFuzzDriver(argc, argv, {}, mutate, {64 * 1024, 256, 64, 4096});
}
