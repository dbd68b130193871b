#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

// Prints the usual table and keeps each run's rate counter (e.g. "rows/s"), in run order, so that
// a benchmark can end with its figures set beside the natural limit measured in the same run. Of a
// repeated benchmark it keeps the rate's aggregates ("median", "min", ...) as well.
class tcRateReporter : public benchmark::ConsoleReporter
{
public:
    // Plain text: the output usually ends up in a file.
    explicit tcRateReporter(std::string counter)
        : ConsoleReporter(OO_Tabular), m_counter(std::move(counter))
    {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find(m_counter);
            if (rate == run.counters.end())
                continue;
            if (run.run_type == Run::RT_Iteration)
                m_rates.emplace_back(run.benchmark_name(), rate->second.value);
            else
                m_aggregates.push_back(
                    {run.run_name.str(), run.aggregate_name, rate->second.value});
        }
    }

    // Each run's full name with its rate.
    const std::vector<std::pair<std::string, double>>& Rates() const { return m_rates; }

    // The rate of the last run whose name starts with `prefix`; 0 when none ran.
    double Rate(const std::string& prefix) const
    {
        double found = 0;
        for (const auto& [name, rate] : m_rates) {
            if (name.rfind(prefix, 0) == 0)
                found = rate;
        }
        return found;
    }

    // The `aggregate` of the rate over the repetitions of the last repeated run whose name starts
    // with `prefix`; 0 when none ran. The "min" of a rate is the slowest repetition.
    double Aggregate(const std::string& prefix, const std::string& aggregate) const
    {
        double found = 0;
        for (const tcAggregate& each : m_aggregates) {
            if (each.run.rfind(prefix, 0) == 0 && each.name == aggregate)
                found = each.rate;
        }
        return found;
    }

private:
    struct tcAggregate
    {
        std::string run;
        std::string name;
        double rate = 0;
    };

    std::string m_counter;
    std::vector<std::pair<std::string, double>> m_rates;
    std::vector<tcAggregate> m_aggregates;
};
