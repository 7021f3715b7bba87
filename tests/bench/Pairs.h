#pragma once
// A benchmark beside its peer. Each iteration times the two one right after the other, so that
// the machine's load at that moment weighs on both alike, and each pair gives a ratio of its
// own: the figures are the median of those ratios, with the least and the greatest and the
// number of pairs, never a sum over a sum, which one slow iteration of either side would sway.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tmbench {

// Values taken once an iteration: their median, least and greatest.
class Spread {
public:
	void Add(double value) { fValues.push_back(value); }
	size_t Count() const { return fValues.size(); }

	double Median() const
	{
		if (fValues.empty())
			return 0;
		std::vector<double> sorted = fValues;
		std::sort(sorted.begin(), sorted.end());
		size_t middle = sorted.size() / 2;
		return sorted.size() % 2 != 0 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
	}
	double Min() const
	{
		return fValues.empty() ? 0 : *std::min_element(fValues.begin(), fValues.end());
	}
	double Max() const
	{
		return fValues.empty() ? 0 : *std::max_element(fValues.begin(), fValues.end());
	}

private:
	std::vector<double> fValues;
};

class Pairs {
public:
	// One pair, in milliseconds; the subject's time is the iteration's manual time.
	void Add(benchmark::State& state, double ms, double peerMs)
	{
		state.SetIterationTime(ms / 1000);
		fMs.Add(ms);
		fPeerMs.Add(peerMs);
		fRatios.Add(peerMs > 0 ? ms / peerMs : 0);
	}

	// ratio, ratio_min, ratio_max and pairs, and the median times of both sides as
	// <subject>_ms and <peer>_ms.
	void Report(benchmark::State& state, const std::string& subject, const std::string& peer) const
	{
		state.counters["ratio"] = fRatios.Median();
		state.counters["ratio_min"] = fRatios.Min();
		state.counters["ratio_max"] = fRatios.Max();
		state.counters["pairs"] = double(fRatios.Count());
		state.counters[subject + "_ms"] = fMs.Median();
		state.counters[peer + "_ms"] = fPeerMs.Median();
	}

private:
	Spread fMs, fPeerMs, fRatios;
};

}  // namespace tmbench
