// Text grammars: mutations splice in pieces of the page markup so that
// random inputs reach deep into the reader.
#include "FuzzDriverCore.h"

#include <iterator>
#include <vector>

namespace {

using kq::fuzz::Bytes;
using kq::fuzz::Rng;

// Pieces of the grammar the mutations splice in, so that random inputs
// reach deep into the reader.
const char* const kTokens[] = {
    "<Z S0 >", "<Z S1 ", "<Y ", "<T>", "<@>", "<%>", "<$FF000001>", "<$FF000002>", "<$FF000003>",
    "<$00000005>", "<$6f000001>", "<$03000000>", "<D>", "<d>", "<F>", "<f>", "<R>", "<r>", "&amp;",
    "&lt;", "&#233;", "&", "F\"Arial\" ", "F\"", "c00FF00 ", "s12 ", "y3 ", "p1 ", "i1 ", "g1 ",
    "A2 ", "N6 ", "I-20 ", "S-1 ", "Y4 ", "C0000FF ", "-999999999999 ", ">", "<", " ", "" /* NUL */,
};

void mutate(Bytes& b, Rng& rng, const std::vector<Bytes>& corpus)
{
    kq::fuzz::MutateText(b, rng, corpus, kTokens, std::size(kTokens));
}

} // namespace

int main(int argc, char** argv)
{
    return kq::fuzz::RunFuzzDriver(argc, argv, {}, mutate, {64 * 1024, 256, 64, 4096});
}
