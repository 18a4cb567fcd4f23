#pragma once

// What the benchmarks share: a timer's milliseconds, the median, 95th
// percentile and maximum of repeated timings and their line of output,
// waiting out a load, and timing loads and reloads.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace Bench {

inline double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

struct Stats
{
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double median()
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double p95()
    {
        std::sort(v.begin(), v.end());
        return v[v.size() * 95 / 100];
    }
    double max() { return *std::max_element(v.begin(), v.end()); }
};

// One line of timings: the label in a column of 31, then the median and
// the maximum with this many decimals, then the note.
inline void print(const char *label, Stats &s, int decimals = 2, const char *note = "")
{
    std::printf("%-31smedian %7.*f ms  max %7.*f ms%s\n", label, decimals, s.median(), decimals, s.max(), note);
}

// Runs the event loop until the state (a LoadState) has left Loading.
template<class State> void waitShown(State &s)
{
    while (s.phase() == State::Loading)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The whole load of a new state from the server, `rounds` times: request,
// decode, response cache, model.
template<class State> Stats timedLoads(int rounds)
{
    Stats whole;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        State s;
        waitShown(s);
        whole.add(ms(t));
    }
    return whole;
}

// A shown screen's reload up to its next frame (the view's polish and its
// delegates), `rounds` times.
template<class State> Stats timedReloads(State &state, int rounds)
{
    Stats reloads;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        state.reload();
        waitShown(state);
        QCoreApplication::processEvents();
        reloads.add(ms(t));
    }
    return reloads;
}

} // namespace Bench
