#pragma once

#include <functional>
#include <future>
#include <vector>

namespace corvant {

// Runs every job on a thread of its own, all at the same time, and waits for all of them.
// Results come back in the order of the jobs; the first exception (in job order) is rethrown
// after every job has finished. Not on the global thread pool: its size would serialise runs.
template <typename T>
std::vector<T> runTogether(const std::vector<std::function<T()>>& jobs) {
    std::vector<std::future<T>> futures;
    futures.reserve(jobs.size());
    for (const auto& job : jobs)
        futures.push_back(std::async(std::launch::async, job));
    for (auto& future : futures)
        future.wait();
    std::vector<T> results;
    results.reserve(jobs.size());
    for (auto& future : futures)
        results.push_back(future.get());
    return results;
}

} // namespace corvant
