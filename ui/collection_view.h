#pragma once
// The home page's paged list of collected screenshots: at most three rows, each a preview
// that copies again, its number and time, and Remove; Clear all and the pager around them.
#include "ui/window_build.h"

#include <functional>
#include <memory>
#include <string>

namespace vantrel {

class WindowHost;

class CollectionView {
public:
    // `rerender` renders the view again after Previous or Next moved the page.
    CollectionView(tk::TkInterp& tk, WindowHost& host, int& next_name,
                   std::function<void()> rerender)
        : tk_(tk), host_(host), next_name_(next_name), rerender_(std::move(rerender)) {}

    // Rebuilds the view inside `frame`: the previous rows, their commands and photos go.
    void render(const Look& look, const std::string& frame);
    // Drops the rows' commands and photos (the widgets went with the page).
    void release() { build_.reset(); }
    // Photo images held for the page shown.
    int photo_count() const { return photos_; }

private:
    tk::TkInterp& tk_;
    WindowHost& host_;
    int& next_name_;
    std::function<void()> rerender_;
    std::unique_ptr<WindowBuild> build_;
    int photos_ = 0;
};

} // namespace vantrel
