#include "app/event_pump.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace vantrel {
namespace {

TEST(EventPump, OnePassHandlesEverythingAndGoesOnAfterAFailure) {
    EventQueue<std::string> events;
    for (const char* kind : {"settings", "boom", "quit", "bound", "settings"}) {
        events.put(kind);
    }
    std::vector<std::string> handled, lines;
    drain_events(
        events,
        [&](const std::string& kind) {
            handled.push_back(kind);
            if (kind == "boom") {
                throw std::runtime_error("no such window");
            }
            if (kind == "quit") {
                events.put("posted during the pass");
            }
        },
        [&](const std::string& kind, const std::exception& error) {
            lines.push_back(handler_failure_line(kind, error.what()));
        });
    EXPECT_EQ(handled, (std::vector<std::string>{"settings", "boom", "quit", "bound", "settings",
                                                 "posted during the pass"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"Vantrel: boom failed: no such window"}));
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace vantrel
