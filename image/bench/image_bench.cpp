// Speed of the image paths that run per capture, each against a plain copy of the same bytes
// measured in the same run. Prints the ratios after the table.
#include "bench/screen_like_image.h"
#include "capture/capture_rules.h"
#include "image/dib.h"
#include "image/pixel_pool.h"
#include "tray/icon_drawing.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using bench::screen_like_image;

// Runs `work` on a screen of the benchmark's size (its two arguments) and counts the bytes of
// that screen per iteration, so every figure reads as throughput over the same input.
template <typename Work> void over_screen(benchmark::State& state, Work work) {
    const Image image =
        screen_like_image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        work(image);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(image.size_bytes()));
}

void copy(benchmark::State& state) {
    std::vector<std::uint8_t> target(static_cast<std::size_t>(state.range(0) * state.range(1) * 3));
    over_screen(state, [&](const Image& image) {
        std::memcpy(target.data(), image.data(), image.size_bytes());
        benchmark::DoNotOptimize(target.data());
    });
}

// The same copy into a new buffer each time, as every image-making function must allocate:
// a large block is fresh memory from the system, and its first touch faults every page in.
void copy_to_new(benchmark::State& state) {
    over_screen(state, [](const Image& image) {
        Image target = Image::uninitialized(image.mode(), image.width(), image.height());
        std::memcpy(target.mutable_data(), image.data(), image.size_bytes());
        benchmark::DoNotOptimize(target.data());
    });
}

// As the grab job shades: into the pixels of the shaded image that the last capture let go.
void dim(benchmark::State& state) {
    PixelPool pool;
    over_screen(state,
                [&](const Image& image) { benchmark::DoNotOptimize(dim_capture(image, &pool)); });
}

// The first capture of a run: the shaded image in fresh memory.
void dim_fresh(benchmark::State& state) {
    over_screen(state, [](const Image& image) { benchmark::DoNotOptimize(dim_capture(image)); });
}

void dib(benchmark::State& state) {
    over_screen(state, [](const Image& image) { benchmark::DoNotOptimize(image_to_dib(image)); });
}

void thumbnail(benchmark::State& state) {
    over_screen(state, [](const Image& image) {
        benchmark::DoNotOptimize(make_thumbnail(image, {144, 86}));
    });
}

void icon_file(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "vantrel_bench.ico";
    for (auto _ : state) {
        write_ico(path);
    }
    std::filesystem::remove(path);
}

BENCHMARK(copy)->Args({1920, 1080})->Args({7680, 2160})->Args({3840, 2160});
BENCHMARK(copy_to_new)->Args({1920, 1080})->Args({7680, 2160});
BENCHMARK(dim)->Args({1920, 1080})->Args({7680, 2160})->Args({3840, 2160});
BENCHMARK(dim_fresh)->Args({1920, 1080})->Args({7680, 2160})->Args({3840, 2160});
BENCHMARK(dib)->Args({1920, 1080});
BENCHMARK(thumbnail)->Args({3840, 2160});
BENCHMARK(icon_file)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's median real time per iteration, in seconds, by name (or the one
// run's time when there are no repetitions).
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const double per_iteration =
                run.real_accumulated_time /
                static_cast<double>(std::max<std::int64_t>(1, run.iterations));
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                seconds[run.run_name.str()] = per_iteration;
            } else if (run.run_type == Run::RT_Iteration && !seconds.contains(run.run_name.str())) {
                seconds[run.run_name.str()] = per_iteration;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

void print_ratio(const char* what, double value, const char* target, bool holds) {
    std::printf("ratio %-52s %7.3f  (target %s: %s)\n", what, value, target,
                holds ? "holds" : "MISSED");
}

int run(int argc, char** argv) {
    // Medians of repetitions taken in random order, so a busy machine skews no one benchmark;
    // flags on the command line come later and win.
    std::vector<char*> args{argv[0]};
    std::string defaults[] = {"--benchmark_repetitions=7",
                              "--benchmark_enable_random_interleaving=true",
                              "--benchmark_report_aggregates_only=true"};
    for (std::string& d : defaults) {
        args.push_back(d.data());
    }
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.seconds;
    const auto get = [&](const std::string& name) {
        const auto it = t.find(name);
        return it == t.end() ? 0.0 : it->second;
    };
    for (const std::string size : {"1920/1080", "7680/2160"}) {
        const double r = get("copy/" + size) / get("dim/" + size);
        print_ratio(("dim_capture throughput / copy, " + size).c_str(), r, ">= 0.25", r >= 0.25);
        const double n = get("copy/" + size) / get("dim_fresh/" + size);
        print_ratio(("first dim_capture (fresh memory) throughput / copy, " + size).c_str(), n,
                    "(informative)", true);
    }
    const double dib = get("dib/1920/1080") / get("copy/1920/1080");
    print_ratio("image_to_dib time / copy, 1920/1080", dib, "<= 2", dib <= 2);
    const double thumb = get("thumbnail/3840/2160") / get("dim/3840/2160");
    print_ratio("thumbnail time / dim_capture, 3840/2160", thumb, "<= 3", thumb <= 3);
    const double thumb_fresh = get("thumbnail/3840/2160") / get("dim_fresh/3840/2160");
    print_ratio("thumbnail time / first dim_capture, 3840/2160", thumb_fresh, "(informative)",
                true);
    std::printf("time  write_ico, six sizes                                 %7.1f ms\n",
                get("icon_file") * 1000);
    benchmark::Shutdown();
    return 0;
}

} // namespace
} // namespace vantrel

int main(int argc, char** argv) {
    return vantrel::run(argc, argv);
}
