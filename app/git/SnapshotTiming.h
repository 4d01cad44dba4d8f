#pragma once

namespace corvant {

// Where the time of one GitService::load went, in milliseconds; for benchmarks.
struct SnapshotTiming {
    double checkMs = 0;    // rev-parse --is-inside-work-tree
    double parallelMs = 0; // the runs started together, wall time
    // Each of them: branch, status, remote, tags, top-level folder, graph (with the recent
    // commits).
    double runMs[6] = {};
    double parseMs = 0;      // every parser together
    double sequentialMs = 0; // symbolic-ref, --verify runs, sequence, remote branches
    double totalMs = 0;
};

} // namespace corvant
