#pragma once
// The home page's paged list of collected screenshots: at most three rows, each a preview
// that copies again, its number and time, and Remove; Clear all and the pager around them.
#include "ui/window_build.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {

class WindowHost;

class CollectionView {
public:
    // `rerender` renders the view again after Previous or Next moved the page.
    CollectionView(tk::TkInterp& tk, WindowHost& host, int& next_name,
                   std::function<void()> rerender)
        : tk_(tk), host_(host), next_name_(next_name), rerender_(std::move(rerender)) {}

    // Rebuilds the view inside `frame`: the previous rows, their commands and photos go.
    // When the rows would be the same as those shown, they stay and are only repainted.
    void render(const Look& look, const std::string& frame);
    // Photo images held for the page shown.
    int photo_count() const { return photos_; }

private:
    tk::TkInterp& tk_;
    WindowHost& host_;
    int& next_name_;
    std::function<void()> rerender_;
    std::unique_ptr<WindowBuild> build_;
    int photos_ = 0;
    // What the rows shown were made from: the count, the page and its records, in `frame_`.
    std::vector<std::pair<const void*, int>> shown_;
    std::string frame_;
};

} // namespace vantrel
