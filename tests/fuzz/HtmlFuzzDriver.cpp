// HTML grammar: mutations splice in tags, attributes, entities and the
// hidden tags of our own files so that random inputs reach deep into the
// HTML reader.
#include "FuzzDriverCore.h"

#include <iterator>
#include <vector>

namespace {

using kq::fuzz::Bytes;
using kq::fuzz::Rng;

// Each entry is a fragment that goes into the input as it stands. Opening and closing tags are
// separate entries, so a mutant may close what it never opened or nest elements wrongly. Some
// values are out of range on purpose: &#99999999; lies above the last Unicode code point, 1114111.
const char* const kTokens[] = {
    "<P>", "</P>", "<BR>", "<B>", "</B>", "<I>", "</I>", "<EM>", "</EM>", "<FONT SIZE=+2 COLOR=\"#FF0000\" FACE=x>",
    "</FONT>", "<DIV class=s1 STYLE=\"margin-left:5mm;text-align:center\">", "<DIV ALIGN=right>", "</DIV>",
    "<TABLE BORDER=2 WIDTH=\"50%\">", "<TABLE>", "</TABLE>", "<TR>", "</TR>", "<TD WIDTH=*>", "<TD>", "</TD>", "<TH>",
    "</TH>", "<A HREF=\"page2.htm\">", "<A HREF=\"run:x\">", "<A HREF=\"../up.htm\">", "<A HREF=\"http://x/y.htm\">",
    "</A>", "<IMG SRC=\"pic.gif\" USEMAP=\"#m\" WIDTH=99999>", "<IMG SRC=\"../x.gif\">",
    "<MAP NAME=m><AREA COORDS=\"1,2,3,4\" HREF=\"a.htm\"></MAP>", "<PRE>", "</PRE>", "<LI>", "<UL>", "<H2>",
    "</H2>", "<SUB>", "</SUB>", "<SUP>", "<SCRIPT>", "</SCRIPT>", "<HEAD>", "</HEAD>", "<TITLE>", "</TITLE>",
    "<BODY BGCOLOR=#00FF00 BACKGROUND=pic.gif>", "<META NAME=keywords CONTENT=\"a,b\">",
    "<LINK REL=STYLESHEET HREF=\"style.css\">", "<FORM METHOD=post>", "<INPUT TYPE=image SRC=pic.gif>",
    "<SELECT SIZE=2><OPTION>a", "</SELECT>", "<TEXTAREA>", "</TEXTAREA>", "<EMBED>", "</EMBED>", "<? ORDER=3>",
    "<!QUIL>", "<!qu_t R=9999 C=9999 W0=5>", "<!qu_t R=2 C=2>", "<!qu_s1>", "<!qu_l1040>", "<!qu_c x>",
    "<!qu_z\nNome\nc00FF00 F\"Arial\" s14 \n>\n", "<!-- pagQuil=\"1;a.XBK\" -->", "<!--", "-->", "<!lisnum>",
    "<!/lisnum>", "&nbsp;", "&amp;", "&lt;", "&#233;", "&#99999999;", "&#8217;", "&#x20AC;", "&rsquo;", "&hellip;", "&alpha;",
    "<STRONG>", "</STRONG>", "</EM>", "<SPAN STYLE=\"color:red;font-weight:bold\">", "</SPAN>", "<A NAME=\"x\">",
    "<A HREF=\"#x\">", "<A HREF=\"#y\">", "<IMG SRC=\"data:image/png;base64,iVBORw0KGgo=\">", "<IMG SRC=\"pic.png\">", "&", "<", ">", "\"", "'", " ", "\n",
    "\xC3\xA9", "" /* NUL */,
};

// Mutator is a plain function pointer with no room for a token table, so this function binds the
// table to the shared text mutations.
void mutate(Bytes& b, Rng& rng, const std::vector<Bytes>& corpus)
{
    // std::size counts the entries of the array, the empty last one included, so a new token needs
    // no other change.
    kq::fuzz::MutateText(b, rng, corpus, kTokens, std::size(kTokens));
}

} // namespace

int main(int argc, char** argv)
{
    // The settings are positional, in the order of DriverSettings: 65536 bytes at most, a look at
    // the clock every 256 runs, one mutant in 64 kept, up to 4096 inputs. No seeds are built in,
    // so starting material comes from the command line.
    return kq::fuzz::RunFuzzDriver(argc, argv, {}, mutate, {64 * 1024, 256, 64, 4096});
}
