#include "clipboard/boot_clock.h"
#include "clipboard/clipboard_cleanup.h"
#include "clipboard/secure_random.h"
#include "common/errors.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A clipboard in memory that answers `clear_if_owned` by the same three tests as the real
// one: sequence number, owner and token. It counts its calls and notices overlapping ones.
class FakeClipboard final : public ClipboardBackend {
public:
    struct Contents {
        Bytes dib;
        std::optional<OwnershipToken> token;
        bool ours = true;
    };

    std::uint32_t write(std::span<const std::uint8_t> dib,
                        const std::optional<OwnershipToken>& token) override {
        const Call call(*this);
        ++writes;
        if (fail_writes) {
            throw SystemError("Another program is holding the clipboard open");
        }
        if (during_write) {
            during_write();
        }
        put({Bytes(dib.begin(), dib.end()), token, true});
        return sequence;
    }

    ClearResult clear_if_owned(const OwnershipToken& token, std::uint32_t recorded) override {
        const Call call(*this);
        ++checks;
        if (fail_checks) {
            throw SystemError("check failed");
        }
        if (held_open) {
            return ClearResult::busy;
        }
        if (recorded == 0 || recorded != sequence || !contents || !contents->ours ||
            contents->token != token) {
            return ClearResult::replaced;
        }
        contents.reset();
        ++sequence;
        return ClearResult::cleared;
    }

    // Another program's copy: a new sequence number and another owner, whatever the pixels.
    void other_program_copies(const Bytes& dib) { put({dib, std::nullopt, false}); }

    std::optional<Contents> contents;
    std::uint32_t sequence = 7;
    int writes = 0;
    int checks = 0;
    bool fail_writes = false;
    bool fail_checks = false;
    bool held_open = false;
    std::function<void()> during_write;
    std::atomic<int> overlaps{0};

private:
    // Two backend calls at once would mean the policy's lock does not span them.
    struct Call {
        explicit Call(FakeClipboard& c) : clipboard(c) {
            if (clipboard.in_call.exchange(true)) {
                ++clipboard.overlaps;
            }
        }
        ~Call() { clipboard.in_call = false; }
        FakeClipboard& clipboard;
    };
    void put(Contents next) {
        contents = std::move(next);
        sequence += 2; // an empty and a set, as Windows counts them
    }
    std::atomic<bool> in_call{false};
};

const Bytes FIRST = {1, 2, 3};
const Bytes OTHER = {9, 9, 9};

class ClipboardCleanupTest : public ::testing::Test {
protected:
    ClipboardCleanupTest() {
        auto backend = std::make_unique<FakeClipboard>();
        clipboard = backend.get();
        cleanup =
            std::make_unique<ClipboardCleanup>(std::move(backend), true, [this] { return now; });
    }
    bool holds(const Bytes& dib) const {
        return clipboard->contents && clipboard->contents->dib == dib;
    }

    double now = 0;
    FakeClipboard* clipboard = nullptr;
    std::unique_ptr<ClipboardCleanup> cleanup;
};

TEST_F(ClipboardCleanupTest, MarkedCopyExpiresAtItsDeadlineAndNotBefore) {
    struct Case {
        double at;
        std::optional<ClearResult> result;
        bool kept;
    };
    const std::vector<Case> cases = {{599, std::nullopt, true},
                                     {600, ClearResult::cleared, false},
                                     {601, ClearResult::cleared, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        now = 0;
        cleanup->copy(FIRST);
        ASSERT_TRUE(clipboard->contents->token);
        EXPECT_EQ(cleanup->pending()->token, *clipboard->contents->token);
        now = c.at;
        EXPECT_EQ(cleanup->expire(), c.result);
        EXPECT_EQ(holds(FIRST), c.kept);
        EXPECT_EQ(cleanup->pending().has_value(), c.kept);
    }
}

TEST_F(ClipboardCleanupTest, LifetimeStartsWhenTheWriteHasFinished) {
    clipboard->during_write = [this] { now += 5; };
    cleanup->copy(FIRST);
    EXPECT_EQ(cleanup->pending()->deadline, 605);
    EXPECT_EQ(cleanup->pending()->sequence, clipboard->sequence);
}

TEST_F(ClipboardCleanupTest, RecopyDrawsAFreshTokenAndRenewsTheTimer) {
    cleanup->copy(FIRST);
    const OwnershipToken first = cleanup->pending()->token;
    now = 550;
    cleanup->copy(FIRST);
    EXPECT_NE(cleanup->pending()->token, first);
    now = 601;
    EXPECT_EQ(cleanup->expire(), std::nullopt);
    EXPECT_TRUE(holds(FIRST));
    now = 1150;
    EXPECT_EQ(cleanup->expire(), ClearResult::cleared);
}

TEST_F(ClipboardCleanupTest, AnotherProgramsCopyIsLeftAloneAndTheRecordDropped) {
    cleanup->copy(FIRST);
    clipboard->other_program_copies(FIRST); // pixel-identical
    now = 600;
    EXPECT_EQ(cleanup->expire(), ClearResult::replaced);
    EXPECT_TRUE(holds(FIRST));
    EXPECT_FALSE(clipboard->contents->ours);
    EXPECT_FALSE(cleanup->pending());
    now = 2000;
    EXPECT_EQ(cleanup->expire(), std::nullopt);
    EXPECT_EQ(clipboard->checks, 1);
}

TEST_F(ClipboardCleanupTest, TurningOffCancelsThePendingCopyAndLaterCopiesArePlain) {
    cleanup->copy(FIRST);
    cleanup->set_enabled(false);
    EXPECT_FALSE(cleanup->enabled());
    EXPECT_FALSE(cleanup->pending());
    now = 601;
    EXPECT_EQ(cleanup->expire(), std::nullopt);
    EXPECT_EQ(clipboard->checks, 0);
    EXPECT_TRUE(holds(FIRST));

    cleanup->copy(OTHER);
    EXPECT_FALSE(clipboard->contents->token);
    EXPECT_FALSE(cleanup->pending());

    cleanup->set_enabled(true);
    EXPECT_FALSE(clipboard->contents->token); // applies to new copies only
    cleanup->copy(FIRST);
    EXPECT_TRUE(clipboard->contents->token);
}

TEST_F(ClipboardCleanupTest, BusyIsRetriedAtEveryCheckUntilTheCopyClears) {
    cleanup->copy(FIRST);
    clipboard->held_open = true;
    for (double at : {600.0, 601.0, 602.0}) {
        now = at;
        EXPECT_EQ(cleanup->expire(), ClearResult::busy);
        EXPECT_TRUE(cleanup->pending());
    }
    clipboard->held_open = false;
    now = 603;
    EXPECT_EQ(cleanup->expire(), ClearResult::cleared);
    EXPECT_FALSE(clipboard->contents);
    EXPECT_FALSE(cleanup->pending());
}

TEST_F(ClipboardCleanupTest, FailedWriteOrCheckKeepsTheEarlierPendingCopy) {
    cleanup->copy(FIRST);
    const auto before = cleanup->pending();
    now = 100;
    clipboard->fail_writes = true;
    try {
        cleanup->copy(OTHER);
        FAIL() << "the write should have failed";
    } catch (const SystemError& e) {
        EXPECT_STREQ(e.what(), "Another program is holding the clipboard open");
    }
    ASSERT_TRUE(cleanup->pending());
    EXPECT_EQ(cleanup->pending()->token, before->token);
    EXPECT_EQ(cleanup->pending()->sequence, before->sequence);
    EXPECT_EQ(cleanup->pending()->deadline, 600);

    now = 600;
    clipboard->fail_checks = true;
    EXPECT_THROW(cleanup->expire(), SystemError);
    EXPECT_TRUE(cleanup->pending());
    clipboard->fail_checks = false;
    EXPECT_EQ(cleanup->expire(), ClearResult::cleared);
}

TEST_F(ClipboardCleanupTest, ClockCanBeSwappedAndPutBack) {
    const ClipboardCleanup::Clock saved = cleanup->clock();
    cleanup->set_clock([] { return 1e6; });
    cleanup->copy(FIRST);
    EXPECT_EQ(cleanup->pending()->deadline, 1e6 + 600);
    cleanup->set_clock(saved);
    EXPECT_EQ(cleanup->clock()(), now);
}

TEST(ClipboardCleanupDefaults, OffByDefaultOnTheBootClockWithRandomTokens) {
    auto backend = std::make_unique<FakeClipboard>();
    FakeClipboard& clipboard = *backend;
    ClipboardCleanup cleanup(std::move(backend));
    EXPECT_FALSE(cleanup.enabled());
    cleanup.copy(FIRST);
    EXPECT_FALSE(clipboard.contents->token);

    cleanup.set_enabled(true);
    const double before = boot_clock_seconds();
    cleanup.copy(FIRST);
    const auto first = cleanup.pending();
    cleanup.copy(FIRST);
    const auto second = cleanup.pending();
    EXPECT_GE(first->deadline, before + 600);
    EXPECT_LE(first->deadline, boot_clock_seconds() + 600);
    EXPECT_NE(first->token, second->token);
    EXPECT_NE(first->token, OwnershipToken{});
}

// Copies, checks and switches from several threads at once never overlap inside the
// backend: the lock spans every backend call.
TEST(ClipboardCleanupThreads, BackendCallsNeverOverlap) {
    auto backend = std::make_unique<FakeClipboard>();
    FakeClipboard& clipboard = *backend;
    std::atomic<double> now{0};
    ClipboardCleanup cleanup(std::move(backend), true, [&now] { return now.load(); });
    clipboard.during_write = [] { std::this_thread::yield(); };
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < 2000; ++i) {
            cleanup.copy(FIRST);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 2000; ++i) {
            now = now + 1000; // every check after a copy is due
            cleanup.expire();
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 2000; ++i) {
            cleanup.set_enabled(i % 3 != 0);
            cleanup.pending();
        }
    });
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(clipboard.overlaps, 0);
    EXPECT_EQ(clipboard.writes, 2000);
}

} // namespace
} // namespace vantrel
