#pragma once

namespace corvant {

// Where the time of one GitService::load went, in milliseconds (the probe prints it).
struct SnapshotTiming {
    static constexpr int kRuns = 11;
    double guardsMs = 0;   // the config read every run's guards come from
    double parallelMs = 0; // the runs started together, wall time
    // Each of them, its own output's parsing included: branch, status, remote, tags, git paths
    // (top-level folder, sequence, merge and revert state), graph (with the recent commits),
    // HEAD, remote branches, the work-tree check, the stash's commits, the untracked files (in
    // a large work tree only).
    double runMs[kRuns] = {};
    double parseMs = 0;            // what is put together after the runs
    bool untrackedApart = false;   // the untracked files had a run of their own
    bool walkFromBranches = false; // the graph's walk started from the branches, not "--all"
    double totalMs = 0;
};

} // namespace corvant
