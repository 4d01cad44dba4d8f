#!/usr/bin/env bash
# Compares the wall time of GitService::load with the time of its git processes alone, run
# from this shell with the same arguments and environment: the check run, then the eight runs
# started together (so the slowest counts). The two are measured alternately, so both see the
# same machine load.
#
# Usage: tools/bench-snapshot.sh <corvant-probe> <repository> [runs]   (default 21 runs)
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 <corvant-probe> <repository> [runs]" >&2
    exit 2
fi
probe=$1
repo=$2
runs=${3:-21}
export GIT_OPTIONAL_LOCKS=0 GIT_TERMINAL_PROMPT=0

now() { echo "${EPOCHREALTIME/./}"; }  # microseconds, no process start
# Each git in a session of its own, as the program starts them: with the kernel's automatic
# scheduling groups, a session is what gets a fair share of a busy machine's processors.
# Commands are written out (no wrapper function), so the shell adds one fork per run.
G=(setsid -w git --literal-pathspecs -C)

shell_once() {
    local t0 t3
    t0=$(now)
    "${G[@]}" "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1
    "${G[@]}" "$repo" branch '--format=%(HEAD)%00%(refname:short)%00%(upstream:short)' >/dev/null 2>&1 &
    "${G[@]}" "$repo" status --porcelain=v1 --branch --untracked-files=all -z >/dev/null 2>&1 &
    "${G[@]}" "$repo" remote -v >/dev/null 2>&1 &
    "${G[@]}" "$repo" show-ref --tags -d >/dev/null 2>&1 &
    "${G[@]}" "$repo" rev-parse --show-toplevel --git-path rebase-merge --git-path rebase-apply \
        --git-path sequencer --git-path CHERRY_PICK_HEAD --git-path MERGE_HEAD \
        --git-path REVERT_HEAD >/dev/null 2>&1 &
    # The graph walk, which also gives the recent commits, after the stash's own commits it
    # leaves out.
    (
        "${G[@]}" "$repo" stash list '--format=%H %P' >/dev/null 2>&1
        "${G[@]}" "$repo" log --exclude=refs/stash '--exclude=refs/tags/*' --all --reflog \
            --topo-order --decorate --decorate-refs-exclude=refs/tags --color=never \
            --date=short '--pretty=format:%H%x00%P%x00%s%x00%an%x00%aI%x00%d' \
            --ignore-missing -n 60 >/dev/null 2>&1
    ) &
    "${G[@]}" "$repo" symbolic-ref --quiet --short HEAD >/dev/null 2>&1 &
    "${G[@]}" "$repo" for-each-ref '--format=%(refname:short)%00%(symref)' refs/remotes/ >/dev/null 2>&1 &
    wait
    t3=$(now)
    echo "$(( (t3 - t0) / 1000 )).$(( (t3 - t0) % 1000 / 100 ))"
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
range() { sort -n | awk 'NR==1{min=$1} {max=$1} END {print min "-" max}'; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# One warm-up of each, not counted.
shell_once >/dev/null
"$probe" snapshot "$repo" --timing --quiet >/dev/null
for _ in $(seq "$runs"); do
    shell_once >>"$tmp/shell"
    "$probe" snapshot "$repo" --timing --quiet >"$tmp/one.json"
    python3 -c 'import json,sys; t=json.load(open(sys.argv[1]))["timing"]
print(t["load"]["medianMs"], t["parse"]["medianMs"], t["parallel"]["medianMs"])' "$tmp/one.json" >>"$tmp/load"
done
shell_median=$(median <"$tmp/shell")
load_median=$(awk '{print $1}' "$tmp/load" | median)
parse_median=$(awk '{print $2}' "$tmp/load" | median)
echo "repository: $repo ($runs runs each, alternating)"
echo "git processes from the shell: median ${shell_median} ms, range $(range <"$tmp/shell") ms"
echo "load:                         median ${load_median} ms, range $(awk '{print $1}' "$tmp/load" | range) ms"
echo "parse inside load:            median ${parse_median} ms"
awk -v l="$load_median" -v s="$shell_median" -v p="$parse_median" \
    'BEGIN {printf "load / git = %.3f   parse / git = %.4f\n", l / s, p / s}'
