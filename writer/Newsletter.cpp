/*
 * Builds the sign-up request from stored options and keeps the flag that, once written, makes
 * later requests come back empty.
 */
#include "writer/Newsletter.h"

#include "model/u3UtilsOptions.h"
#include "model/u3UtilsText.h"

namespace kq::writer {

std::string NewsletterRequest(std::string_view path)
{
    const std::string base = ReadOption("NewsletterAddress");
    if (base.empty() || ReadSubOption("reg", "prereg") == kNewsletterDone || ReadSubOption("reg", "nl") == "1")
        return {};
    // path must end where the e-mail value belongs, because the address follows it directly.
    return base + std::string(path) + UrlEncode(ReadSubOption("reg", "email")) + "&fname=" +
           UrlEncode(ReadSubOption("reg", "nome")) + "&lname=" + UrlEncode(ReadSubOption("reg", "cognome"));
}

void MarkNewsletterDone()
{
    WriteSubOption("reg", "prereg", kNewsletterDone);
}

} // namespace kq::writer
