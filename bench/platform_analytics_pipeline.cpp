// The main thread's cost of one analytics event: stamping it and handing it to the pipeline's thread,
// which writes it to an in-memory queue meanwhile (the transport is never ready, so nothing is sent).
#include "platform/analytics/analytics_pipeline.h"
#include "platform/core/main_thread_dispatcher.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Platform::Analytics;

class NeverReady : public IEventsTransport {
public:
    bool Ready() override { return false; }
    void Send(const std::vector<AnalyticsEvent>&, std::function<void()>,
              std::function<void(const Failure&)>) override {}
};

void BM_RecordEvent(benchmark::State& state) {
    PipelineSettings settings;
    settings.capacity = 200000;
    AnalyticsPipeline pipeline(EventQueue::OpenInMemory(settings.capacity), std::make_shared<NeverReady>(),
                               settings);
    pipeline.SetPlayer("bench-player");
    pipeline.SetLevelSource([] { return 12; });
    for (auto _ : state) {
        pipeline.Record(AnalyticsService::App, "Button_backturn", {{"Level", "12"}});
    }
    // After the timed loop: the thread catches up before the pipeline goes.
    if (!pipeline.WaitWritten(std::chrono::seconds(60))) {
        state.SkipWithError("the pipeline's thread did not write the events");
    }
    Platform::MainThreadDispatcher::Drain();
}
BENCHMARK(BM_RecordEvent)->Iterations(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
