#include "ui/collection_view.h"

#include "ui/collection_layout.h"
#include "ui/widgets.h"
#include "ui/window_host.h"

namespace vantrel {

namespace t = collection_texts;

void CollectionView::render(const Look& look, const std::string& frame) {
    const auto& records = host_.captures();
    const int count = static_cast<int>(records.size());
    const CollectionLayout layout =
        collection_layout(count, host_.collection_page(), host_.multi_enabled());
    if (layout.page != host_.collection_page()) {
        host_.set_collection_page(layout.page);
    }
    // What the rows are made from. Records never change once made, and a new one gets a new
    // number.
    std::vector<std::pair<const void*, int>> shown{{nullptr, count},
                                                   {nullptr, host_.multi_enabled() ? 1 : 0}};
    if (layout.shown) {
        shown.emplace_back(nullptr, layout.page);
        for (int i = layout.first; i < layout.last; ++i) {
            const CaptureRecord& record = records[static_cast<size_t>(i)];
            shown.emplace_back(record.get(), record->number);
        }
    }
    if (shown == shown_ && frame == frame_) {
        if (build_ && !build_->look.same_colours(look)) {
            build_->repaint(look);
        }
        return;
    }
    for (const auto& child : tk_.call({"winfo", "children", frame}).as_list()) {
        tk_.call({"destroy", child});
    }
    build_.reset();
    photos_ = 0;
    shown_ = std::move(shown);
    frame_ = frame;
    if (!layout.shown) {
        // Pack leaves a frame whose last row went at the size the rows gave it: ask for the
        // 1x1 of a new frame, then for nothing, so that rows packed later size it again.
        tk_.call({frame, "configure", "-height", 1});
        tk_.call({frame, "configure", "-height", 0});
        return;
    }
    build_ = std::make_unique<WindowBuild>(tk_, look, next_name_);
    WindowBuild& b = *build_;
    WindowHost& host = host_;

    const std::string header = b.widget("frame", frame, {}, {{"-bg", &Palette::BG}});
    b.call({"pack", header, "-fill", "x"});
    const std::string title =
        b.widget("label", header,
                 {"-text", fill_numbers(t::HEADER, count), "-font", look.font("label", true)},
                 {{"-bg", &Palette::BG}, {"-fg", &Palette::FG}});
    b.call({"pack", title, "-side", "left"});
    if (layout.clear_all) {
        const FlatButton clear = make_button(
            b, header, t::CLEAR_ALL, [&host] { host.clear_captures(); }, true);
        b.call({"pack", clear.ring, "-side", "right"});
    }
    if (layout.empty_line) {
        const std::string empty = b.widget("label", frame,
                                           {"-text", t::EMPTY, "-font", look.font("caption"),
                                            "-wraplength", look.px(380), "-justify", "left"},
                                           {{"-bg", &Palette::BG}, {"-fg", &Palette::MUTED}});
        b.call({"pack", empty, "-anchor", "w", "-pady", look.px(8)});
    }

    for (int i = layout.first; i < layout.last; ++i) {
        const CaptureRecord record = records[static_cast<size_t>(i)];
        const auto copy = [&host, record] { host.copy_capture(record); };
        const std::string row = b.widget(
            "frame", frame, {"-padx", look.px(8), "-pady", look.px(8), "-highlightthickness", 1},
            {{"-bg", &Palette::CARD},
             {"-highlightbackground", &Palette::BORDER},
             {"-highlightcolor", &Palette::BORDER}});
        b.call({"pack", row, "-fill", "x", "-pady", pad(look.px(8), 0)});
        const FlatButton preview = make_button(b, row, "", copy);
        b.call({preview.button, "configure", "-image", b.photo(record->thumbnail), "-padx", 0,
                "-pady", 0});
        ++photos_;
        b.call({"pack", preview.ring, "-side", "left", "-padx", pad(0, look.px(12))});
        const FlatButton remove = make_button(
            b, row, t::REMOVE, [&host, number = record->number] { host.remove_capture(number); });
        b.call({"pack", remove.ring, "-side", "right"});
        const std::string middle = b.widget("frame", row, {}, {{"-bg", &Palette::CARD}});
        b.call({"pack", middle, "-side", "left", "-fill", "x", "-expand", 1});
        const FlatButton name =
            make_button(b, middle, fill_numbers(t::TITLE, record->number), copy);
        b.call({"pack", name.ring, "-anchor", "w"});
        const std::string time = b.widget("label", middle,
                                          {"-text", capture_time_text(record->captured_at), "-font",
                                           look.font("caption"), "-justify", "left"},
                                          {{"-bg", &Palette::CARD}, {"-fg", &Palette::MUTED}});
        b.call({"pack", time, "-anchor", "w"});
    }

    if (layout.pager) {
        const std::string pager = b.widget("frame", frame, {}, {{"-bg", &Palette::BG}});
        b.call({"pack", pager, "-fill", "x", "-pady", look.px(8)});
        const auto turn = [&host, rerender = rerender_](int delta) {
            host.set_collection_page(host.collection_page() + delta);
            rerender();
        };
        const FlatButton previous = make_button(b, pager, t::PREVIOUS, [turn] { turn(-1); });
        const FlatButton next = make_button(b, pager, t::NEXT, [turn] { turn(+1); });
        b.call({previous.button, "configure", "-state",
                layout.previous_enabled ? "normal" : "disabled"});
        b.call({next.button, "configure", "-state", layout.next_enabled ? "normal" : "disabled"});
        b.call({"pack", previous.ring, "-side", "left"});
        b.call({"pack", next.ring, "-side", "right"});
        const std::string indicator =
            b.widget("label", pager,
                     {"-text", fill_numbers(t::PAGER, layout.page + 1, layout.pages), "-font",
                      look.font("caption")},
                     {{"-bg", &Palette::BG}, {"-fg", &Palette::MUTED}});
        b.call({"pack", indicator, "-expand", 1});
    }
}

} // namespace vantrel
