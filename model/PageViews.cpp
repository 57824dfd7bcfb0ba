/*
 * Keeps the installed page-view implementation for the whole process; the pointer handed out is
 * null until one is registered.
 */
#include "model/PageViews.h"

namespace kq {

namespace {

std::shared_ptr<PageViews>& installed()
{
    static std::shared_ptr<PageViews> views;
    return views;
}

} // namespace

void RegisterPageViews(std::shared_ptr<PageViews> views) { installed() = std::move(views); }

PageViews* GetPageViews() { return installed().get(); }

} // namespace kq
