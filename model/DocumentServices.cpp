#include "model/DocumentServices.h"

#include "model/DocLinks.h"
#include "model/PageViews.h"

namespace kq {

DocumentServices::DocumentServices()
    : docLinkDescriber(DescribeDocLink)
    , messages(std::make_shared<StderrMessageBoxes>())
{
}

MessageBoxes& DocumentServices::Messages() const { return messages ? *messages : NoDocumentMessageBoxes(); }

MessageBoxes& NoDocumentMessageBoxes()
{
    // Stateless but for a question caption nobody sets here.
    static StderrMessageBoxes boxes;
    return boxes;
}

} // namespace kq
