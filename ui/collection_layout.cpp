#include "ui/collection_layout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vantrel {

CollectionLayout collection_layout(int record_count, int page, bool mode_on) {
    CollectionLayout l;
    l.shown = record_count > 0 || mode_on;
    l.pages = std::max(1, (record_count + RECORDS_PER_PAGE - 1) / RECORDS_PER_PAGE);
    l.page = std::clamp(page, 0, l.pages - 1);
    if (!l.shown) {
        return l;
    }
    l.first = std::min(record_count, l.page * RECORDS_PER_PAGE);
    l.last = std::min(record_count, l.first + RECORDS_PER_PAGE);
    l.clear_all = record_count > 0;
    l.empty_line = record_count == 0;
    l.pager = l.pages > 1;
    l.previous_enabled = l.page > 0;
    l.next_enabled = l.page + 1 < l.pages;
    return l;
}

std::string fill_numbers(std::string_view pattern, int first, int second) {
    std::string text;
    int filled = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
            text += std::to_string(filled++ == 0 ? first : second);
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string capture_time_text(const LocalTimestamp& at) {
    using namespace std::chrono;
    const auto local = floor<seconds>(at.utc) + at.utc_offset;
    const auto day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss time(local - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u\n%02d:%02d:%02d", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return text;
}

} // namespace vantrel
