#pragma once
// The collection view's texts and its paging, without Tk: which records a page shows, which
// of its controls are there and enabled.
#include "collection/capture_session.h"

#include <string>
#include <string_view>

namespace vantrel {

namespace collection_texts {
inline constexpr std::string_view HEADER = "Screenshots (%d)";
inline constexpr std::string_view CLEAR_ALL = "Clear all";
inline constexpr std::string_view EMPTY = "Your captures appear here. Click a preview to copy it.";
inline constexpr std::string_view REMOVE = "Remove";
inline constexpr std::string_view TITLE = "Screenshot %d";
inline constexpr std::string_view PREVIOUS = "Previous";
inline constexpr std::string_view NEXT = "Next";
inline constexpr std::string_view PAGER = "%d / %d";
inline constexpr std::string_view COPIED = "Screenshot %d copied";
} // namespace collection_texts

inline constexpr int RECORDS_PER_PAGE = 3;

struct CollectionLayout {
    bool shown = false; // anything at all: records, or the mode on
    int page = 0;       // the page shown, clamped to the pages there are
    int pages = 1;
    int first = 0; // records [first, last) are on the page
    int last = 0;
    bool clear_all = false;  // "Clear all" in the header
    bool empty_line = false; // the line that says captures appear here
    bool pager = false;
    bool previous_enabled = false;
    bool next_enabled = false;
    friend bool operator==(const CollectionLayout&, const CollectionLayout&) = default;
};

CollectionLayout collection_layout(int record_count, int page, bool mode_on);

// The page that holds the newest record.
inline int last_collection_page(int record_count) {
    return record_count > 0 ? (record_count - 1) / RECORDS_PER_PAGE : 0;
}

// "%d" in `pattern` filled with the numbers in turn.
std::string fill_numbers(std::string_view pattern, int first, int second = 0);

// The capture time in the record's own local time: the date, a line break, the time of day.
std::string capture_time_text(const LocalTimestamp& at);

} // namespace vantrel
