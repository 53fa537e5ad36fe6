// The benchmarks' console reporter: keeps the time of every repetition of every benchmark and prints a
// measured benchmark against its baseline as the median of the per-repetition ratios, with their
// spread (lowest and highest). Two ways to pair: repetition r of one benchmark with repetition r of
// its baseline (with --benchmark_enable_random_interleaving both ran in the same round), or, closer
// still on a machine whose load changes, a benchmark that times the baseline and the measured code
// alternately in every iteration and reports their ratio as its counter kRatioCounter. With more than
// one repetition the console shows only each benchmark's median line.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Bench
{
constexpr const char* kRatioCounter = "ratio";

struct RatioFigure
{
    bool valid = false;
    double median = 0;
    double lowest = 0;
    double highest = 0;
    size_t samples = 0;
};

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const size_t index = run.repetition_index < 0 ? 0 : static_cast<size_t>(run.repetition_index);
                std::map<std::string, std::vector<double>>& values = m_Values[run.run_name.function_name];
                Store(values[kTime], index, run.GetAdjustedRealTime());
                for (const auto& counter : run.counters)
                    Store(values[counter.first], index, counter.second.value);
            }
            const bool repeated = run.repetitions > 1;
            if (run.error_occurred || !repeated ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
                shown.push_back(run);
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }

    // Median and spread of measured / baseline over the repetitions both have.
    RatioFigure Ratio(const std::string& measured, const std::string& baseline) const
    {
        return CounterRatio(measured, kTime, baseline, kTime);
    }

    // Median and spread of the kRatioCounter of a benchmark that timed both sides itself.
    RatioFigure PairedRatio(const std::string& benchmark) const
    {
        const std::vector<double>* ratios = Find(benchmark, kRatioCounter);
        std::vector<double> valid;
        if (ratios) {
            for (double ratio : *ratios) {
                if (ratio > 0)
                    valid.push_back(ratio);
            }
        }
        return Summarise(valid);
    }

    // Median and spread of counter a of one benchmark over counter b of another, repetition by
    // repetition.
    RatioFigure CounterRatio(const std::string& a, const std::string& counterA, const std::string& b,
                             const std::string& counterB) const
    {
        const std::vector<double>* top = Find(a, counterA);
        const std::vector<double>* bottom = Find(b, counterB);
        std::vector<double> ratios;
        for (size_t i = 0; top && bottom && i < top->size() && i < bottom->size(); ++i) {
            if ((*top)[i] > 0 && (*bottom)[i] > 0)
                ratios.push_back((*top)[i] / (*bottom)[i]);
        }
        return Summarise(ratios);
    }

    // Median and spread of one benchmark's counter over its repetitions.
    RatioFigure CounterMedian(const std::string& benchmark, const std::string& counter) const
    {
        const std::vector<double>* values = Find(benchmark, counter);
        return Summarise(values ? *values : std::vector<double>{});
    }

    void PrintRatio(const char* label, const std::string& measured, const std::string& baseline) const
    {
        Print(label, Ratio(measured, baseline));
    }

    void PrintPairedRatio(const char* label, const std::string& benchmark) const
    {
        Print(label, PairedRatio(benchmark));
    }

    static void Print(const char* label, const RatioFigure& figure)
    {
        if (!figure.valid) {
            std::printf("  %-46s   (no result)\n", label);
            return;
        }
        std::printf("  %-46s %6.2f  (%.2f-%.2f over %zu runs)\n", label, figure.median, figure.lowest,
                    figure.highest, figure.samples);
    }

private:
    // The name under which a run's own time is kept beside its counters.
    static constexpr const char* kTime = "";

    const std::vector<double>* Find(const std::string& benchmark, const std::string& counter) const
    {
        const auto it = m_Values.find(benchmark);
        if (it == m_Values.end())
            return nullptr;
        const auto values = it->second.find(counter);
        return values == it->second.end() ? nullptr : &values->second;
    }

    static void Store(std::vector<double>& values, size_t index, double value)
    {
        if (values.size() <= index)
            values.resize(index + 1, 0.0);
        values[index] = value;
    }

    static RatioFigure Summarise(std::vector<double> ratios)
    {
        RatioFigure figure;
        if (ratios.empty())
            return figure;
        std::sort(ratios.begin(), ratios.end());
        const size_t n = ratios.size();
        figure.valid = true;
        figure.median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
        figure.lowest = ratios.front();
        figure.highest = ratios.back();
        figure.samples = n;
        return figure;
    }

    // Per benchmark, per counter (kTime for the run's time), the value of each repetition.
    std::map<std::string, std::map<std::string, std::vector<double>>> m_Values;
};
}
