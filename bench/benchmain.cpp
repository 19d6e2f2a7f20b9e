// The benchmarks' main: as the library's, but a benchmark that reports an error (its
// anchor missing, a set-up or a side of a comparison failing) makes the program exit
// non-zero, so that a run without its comparison cannot pass for one with it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// Counts the runs that ended in an error and hands every report on to the display
// reporter that the flags choose.
class ErrorCountingReporter : public benchmark::BenchmarkReporter {
 public:
  explicit ErrorCountingReporter(benchmark::BenchmarkReporter* display) : display_(display) {}
  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) ++errors_;
    display_->ReportRuns(runs);
  }
  void Finalize() override { display_->Finalize(); }
  int errors() const { return errors_; }

 private:
  benchmark::BenchmarkReporter* display_;
  int errors_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ErrorCountingReporter reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.errors() > 0) {
    std::fprintf(stderr, "%d benchmark run(s) reported an error\n", reporter.errors());
    return 1;
  }
  return 0;
}
