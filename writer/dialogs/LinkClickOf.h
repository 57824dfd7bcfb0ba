#pragma once
// What the control that raised a link is, and the page views around it.

#include "writer/dialogs/LinkFollower.h"

class QObject;

namespace kq {

class TXBKbox;
class TXBKpage;

struct LinkSource {
    LinkClick click;
    TXBKbox* box = nullptr;      // the text box itself, of an object view, or of a zone's image
    TXBKpage* pageView = nullptr; // the page view of that box, or the clicked page view
};

LinkSource LinkSourceOf(QObject* control);

} // namespace kq
