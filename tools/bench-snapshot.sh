#!/usr/bin/env bash
# Compares the wall time of GitService::load with the time of its git processes alone, run
# from this shell with the same arguments and environment: the config read, then the runs
# started together (so the slowest counts). The two are measured alternately, so both see the
# same machine load. PROCESSORS=N loads as on a machine with N processors.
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

# The runs as the snapshot chooses them for this repository (the probe says which): the graph's
# walk from the branches or from "--all", the untracked files in the status or apart.
from_branches=0
apart=0
processors=()
[ -n "${PROCESSORS:-}" ] && processors=(--processors "$PROCESSORS")

shell_once() {
    local t0 t3
    t0=$(now)
    "${G[@]}" "$repo" config -z --get-regexp \
        '^(core\.fsmonitor|core\.untrackedcache|feature\.manyfiles|filter\..+\.(clean|smudge|process))$' >/dev/null 2>&1 ||
        true # nothing set
    "${G[@]}" "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1 &
    "${G[@]}" "$repo" branch '--format=%(HEAD)%00%(refname:short)%00%(upstream:short)%00%(refname)%00%(objectname)' >/dev/null 2>&1 &
    if [ "$apart" = 1 ]; then
        "${G[@]}" "$repo" status --porcelain=v1 --branch --untracked-files=no -z >/dev/null 2>&1 &
        # ":/" is the work tree's top: a pathspec with its magic.
        setsid -w git --no-literal-pathspecs -C "$repo" ls-files --others --exclude-standard \
            --full-name -z -- :/ >/dev/null 2>&1 &
    else
        "${G[@]}" "$repo" status --porcelain=v1 --branch --untracked-files=all -z >/dev/null 2>&1 &
    fi
    "${G[@]}" "$repo" remote -v >/dev/null 2>&1 &
    "${G[@]}" "$repo" show-ref --tags -d >/dev/null 2>&1 &
    "${G[@]}" "$repo" rev-parse --show-toplevel --git-path rebase-merge --git-path rebase-apply \
        --git-path sequencer --git-path CHERRY_PICK_HEAD --git-path MERGE_HEAD \
        --git-path REVERT_HEAD --git-common-dir >/dev/null 2>&1 &
    # The graph walk, which also gives the recent commits.
    if [ "$from_branches" = 1 ]; then
        "${G[@]}" "$repo" log --ignore-missing --branches --remotes HEAD --reflog --topo-order \
            --color=never --date=short '--pretty=format:%H%x00%P%x00%s%x00%an%x00%aI%x00' \
            -n 90 -- >/dev/null 2>&1 &
    else
        "${G[@]}" "$repo" log --ignore-missing --exclude=refs/stash '--exclude=refs/tags/*' --all \
            --reflog --decorate --decorate-refs-exclude=refs/tags --topo-order --color=never \
            --date=short '--pretty=format:%H%x00%P%x00%s%x00%an%x00%aI%x00%d' -n 90 -- \
            >/dev/null 2>&1 &
    fi
    "${G[@]}" "$repo" stash list '--format=%H %P' >/dev/null 2>&1 &
    "${G[@]}" "$repo" symbolic-ref --quiet --short HEAD >/dev/null 2>&1 &
    "${G[@]}" "$repo" for-each-ref '--format=%(refname:short)%00%(symref)%00%(refname)%00%(objectname)' refs/remotes/ >/dev/null 2>&1 &
    wait
    t3=$(now)
    echo "$(( (t3 - t0) / 1000 )).$(( (t3 - t0) % 1000 / 100 ))"
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
range() { sort -n | awk 'NR==1{min=$1} {max=$1} END {print min "-" max}'; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# One warm-up of each, not counted; the probe's says which runs to mirror.
"$probe" snapshot "$repo" --timing --quiet "${processors[@]}" >"$tmp/one.json"
read -r from_branches apart < <(python3 -c 'import json,sys; t=json.load(open(sys.argv[1]))["timing"]
print(int(t["walkFromBranches"]), int(t["untrackedApart"]))' "$tmp/one.json")
shell_once >/dev/null
for _ in $(seq "$runs"); do
    shell_once >>"$tmp/shell"
    "$probe" snapshot "$repo" --timing --quiet "${processors[@]}" >"$tmp/one.json"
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
