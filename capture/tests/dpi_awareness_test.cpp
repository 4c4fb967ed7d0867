#include "capture/dpi_awareness.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// What each attempt does: succeed, fail, throw, or be missing from the system.
enum class Outcome { succeeds, fails, throws, missing };

std::function<bool()> attempt(Outcome outcome, const char* name, std::string& calls) {
    if (outcome == Outcome::missing) {
        return {};
    }
    return [outcome, name, &calls] {
        calls += name;
        if (outcome == Outcome::throws) {
            throw std::runtime_error("refused");
        }
        return outcome == Outcome::succeeds;
    };
}

TEST(DpiAwarenessTest, EachAttemptComesOnlyWhenTheOneBeforeDidNotSucceed) {
    using enum Outcome;
    struct Case {
        Outcome v2, shcore, system;
        const char* calls; // in order: 2 = per-monitor v2, 1 = shcore, 0 = system awareness
    };
    const std::vector<Case> cases = {
        {succeeds, succeeds, succeeds, "2"}, {fails, succeeds, succeeds, "21"},
        {missing, succeeds, succeeds, "1"},  {throws, succeeds, succeeds, "21"},
        {fails, fails, succeeds, "210"},     {missing, missing, succeeds, "0"},
        {throws, throws, throws, "210"}, // the last failure is ignored
        {fails, missing, missing, "2"},
    };
    for (const Case& c : cases) {
        std::string calls;
        const auto system = attempt(c.system, "0", calls);
        make_dpi_aware({attempt(c.v2, "2", calls), attempt(c.shcore, "1", calls),
                        system ? std::function<void()>([&] { system(); }) : nullptr});
        EXPECT_EQ(calls, c.calls) << "case " << (&c - cases.data());
    }
}

} // namespace
} // namespace vantrel
