#include "ui/collection_view.h"

#include "ui/collection_layout.h"
#include "ui/widgets.h"
#include "ui/window_host.h"

namespace vantrel {

namespace t = collection_texts;

void CollectionView::render(const Look& look, const std::string& frame) {
    for (const auto& child : tk_.call({"winfo", "children", frame}).as_list()) {
        tk_.call({"destroy", child});
    }
    build_.reset();
    photos_ = 0;
    const auto& records = host_.captures();
    const int count = static_cast<int>(records.size());
    const CollectionLayout layout =
        collection_layout(count, host_.collection_page(), host_.multi_enabled());
    if (layout.page != host_.collection_page()) {
        host_.set_collection_page(layout.page);
    }
    if (!layout.shown) {
        // Pack leaves a frame whose last row went at the size the rows gave it: ask for the
        // 1x1 of a new frame, then for nothing, so that rows packed later size it again.
        tk_.call({frame, "configure", "-height", 1});
        tk_.call({frame, "configure", "-height", 0});
        return;
    }
    build_ = std::make_unique<WindowBuild>(tk_, look, next_name_);
    WindowBuild& b = *build_;
    const Palette& p = look.palette;
    WindowHost& host = host_;

    const std::string header = b.widget("frame", frame, {"-bg", p.BG});
    b.call({"pack", header, "-fill", "x"});
    const std::string title = b.widget("label", header,
                                       {"-text", fill_numbers(t::HEADER, count), "-bg", p.BG, "-fg",
                                        p.FG, "-font", look.font("label", true)});
    b.call({"pack", title, "-side", "left"});
    if (layout.clear_all) {
        const FlatButton clear = make_button(
            b, header, t::CLEAR_ALL, [&host] { host.clear_captures(); }, true);
        b.call({"pack", clear.ring, "-side", "right"});
    }
    if (layout.empty_line) {
        const std::string empty =
            b.widget("label", frame,
                     {"-text", t::EMPTY, "-bg", p.BG, "-fg", p.MUTED, "-font", look.font("caption"),
                      "-wraplength", look.px(380), "-justify", "left"});
        b.call({"pack", empty, "-anchor", "w", "-pady", look.px(8)});
    }

    for (int i = layout.first; i < layout.last; ++i) {
        const CaptureRecord record = records[static_cast<size_t>(i)];
        const auto copy = [&host, record] { host.copy_capture(record); };
        const std::string row = b.widget("frame", frame,
                                         {"-bg", p.CARD, "-padx", look.px(8), "-pady", look.px(8),
                                          "-highlightthickness", 1, "-highlightbackground",
                                          p.BORDER, "-highlightcolor", p.BORDER});
        b.call({"pack", row, "-fill", "x", "-pady", pad(look.px(8), 0)});
        const FlatButton preview = make_button(b, row, "", copy);
        b.call({preview.button, "configure", "-image", b.photo(record->thumbnail), "-padx", 0,
                "-pady", 0});
        ++photos_;
        b.call({"pack", preview.ring, "-side", "left", "-padx", pad(0, look.px(12))});
        const FlatButton remove = make_button(
            b, row, t::REMOVE, [&host, number = record->number] { host.remove_capture(number); });
        b.call({"pack", remove.ring, "-side", "right"});
        const std::string middle = b.widget("frame", row, {"-bg", p.CARD});
        b.call({"pack", middle, "-side", "left", "-fill", "x", "-expand", 1});
        const FlatButton name =
            make_button(b, middle, fill_numbers(t::TITLE, record->number), copy);
        b.call({"pack", name.ring, "-anchor", "w"});
        const std::string time =
            b.widget("label", middle,
                     {"-text", capture_time_text(record->captured_at), "-bg", p.CARD, "-fg",
                      p.MUTED, "-font", look.font("caption"), "-justify", "left"});
        b.call({"pack", time, "-anchor", "w"});
    }

    if (layout.pager) {
        const std::string pager = b.widget("frame", frame, {"-bg", p.BG});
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
                     {"-text", fill_numbers(t::PAGER, layout.page + 1, layout.pages), "-bg", p.BG,
                      "-fg", p.MUTED, "-font", look.font("caption")});
        b.call({"pack", indicator, "-expand", 1});
    }
}

} // namespace vantrel
