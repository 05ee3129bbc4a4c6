#pragma once
// Console output plus, for every benchmark that names a baseline, its time as a
// ratio of that baseline's: "BM_x/baseline:BM_y" style pairs are declared with
// kesp_bench::compare(name, baseline).

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kesp_bench {

// Declares that `name` is measured against `baseline` (both full benchmark names).
void compare(std::string name, std::string baseline);

class ratio_reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

  private:
    std::map<std::string, double> nanoseconds_;
    std::set<std::string> median_seen_;
};

}  // namespace kesp_bench
