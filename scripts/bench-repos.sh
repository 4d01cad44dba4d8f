#!/usr/bin/env bash
# Makes the repositories the performance goals are measured on, reproducibly and without a
# network (git fast-import, perl), then measures each with corvant-probe (the snapshot alone, and
# ui-bench: the main window off-screen) and with tig when it is installed, in the same run.
#
# Usage: scripts/bench-repos.sh <folder> [runs]        (default 5 runs)
#   CORVANT_PROBE=<path>   the probe to measure with (default build/release/tools/probe/...)
#   BENCH_MAKE_ONLY=1      make the repositories, measure nothing
#
# Shapes, each a folder under <folder> (made once; delete one to make it again):
#   commits80k/graph   80 000 commits on five branches with merges, 1 000 tags, a commit-graph
#                      (tools/make-large-repo.sh; commits80k/nograph is the same without one)
#   files92k           one commit of 92 000 files in nested folders, checked out
#   changed20k         20 000 tracked files, every one of them modified
#   untracked50k       one commit, and 50 000 untracked files beside it
#   tags50k, tags1k    2 000 commits with 50 000 (1 000) tags, half of them annotated
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 <folder> [runs]" >&2
    exit 2
fi
root=$1
runs=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root"
root=$(cd "$root" && pwd)

export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
export GIT_AUTHOR_NAME="Bench Maker" GIT_AUTHOR_EMAIL=bench@example.com
export GIT_COMMITTER_NAME="Bench Maker" GIT_COMMITTER_EMAIL=bench@example.com
export GIT_AUTHOR_DATE="2024-06-01T12:00:00+0000" GIT_COMMITTER_DATE="2024-06-01T12:00:00+0000"
unset GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE 2>/dev/null || true

fresh() { # <name>: true (and a new empty repository) when the shape must be made
    [ -e "$root/$1/.git" ] && return 1
    rm -rf "$root/$1"
    git init -q --initial-branch=main "$root/$1"
    git -C "$root/$1" config gc.auto 0
    echo "making $1..." >&2
}

# perl prints a fast-import stream: one commit of <count> files spread over nested folders,
# each file its own content when <distinct> is 1 (else one shared blob).
files_commit() { # <count> <distinct>
    perl -e '
        my ($n, $distinct) = @ARGV; binmode STDOUT;
        sub data { my $d = shift; return "data " . length($d) . "\n$d\n"; }
        print "blob\nmark :1\n" . data("shared content\n") unless $distinct;
        print "commit refs/heads/main\nmark :2\n";
        print "author Bench Maker <bench\@example.com> 1717243200 +0000\n";
        print "committer Bench Maker <bench\@example.com> 1717243200 +0000\n" . data("Import\n");
        for my $i (0 .. $n - 1) {
            my $path = sprintf("src/area%02d/module%02d/part%d/file%05d.txt",
                               $i % 23, int($i / 23) % 40, int($i / 920) % 5, $i);
            if ($distinct) { print "M 100644 inline $path\n" . data("file $i\nline two\n"); }
            else { print "M 100644 :1 $path\n"; }
        }
    ' "$1" "$2"
}

if [ ! -e "$root/commits80k/graph/.git" ]; then
    rm -rf "$root/commits80k"
    "$here/tools/make-large-repo.sh" "$root/commits80k" 80000
fi

if fresh files92k; then
    files_commit 92000 0 | git -C "$root/files92k" fast-import --quiet
    git -C "$root/files92k" checkout -q -f main
    git -C "$root/files92k" commit-graph write --reachable
fi

if fresh changed20k; then
    files_commit 20000 1 | git -C "$root/changed20k" fast-import --quiet
    git -C "$root/changed20k" checkout -q -f main
    (cd "$root/changed20k" && git ls-files -z | perl -0 -ne 'chomp;
        open(my $f, ">>", $_) or die "$_: $!"; print $f "changed\n"; close $f;')
fi

if fresh untracked50k; then
    files_commit 10 1 | git -C "$root/untracked50k" fast-import --quiet
    git -C "$root/untracked50k" checkout -q -f main
    (cd "$root/untracked50k" && perl -e '
        use File::Path qw(make_path);
        for my $i (0 .. 49999) {
            my $dir = sprintf("new/batch%02d/set%02d", $i % 50, int($i / 50) % 20);
            make_path($dir);
            open(my $f, ">", "$dir/note$i.txt") or die; print $f "note $i\n"; close $f;
        }')
fi

tags_repo() { # <name> <tags>
    if fresh "$1"; then
        perl -e '
            my $tags = shift; binmode STDOUT;
            sub data { my $d = shift; return "data " . length($d) . "\n$d\n"; }
            my $time = 1600000000;
            for my $c (1 .. 2000) {
                $time += 600;
                print "commit refs/heads/main\nmark :$c\n";
                print "author Bench Maker <bench\@example.com> $time +0000\n";
                print "committer Bench Maker <bench\@example.com> $time +0000\n" . data("Change $c\n");
                print "from :" . ($c - 1) . "\n" if $c > 1;
                print "M 100644 inline f.txt\n" . data("$c\n");
            }
            for my $t (1 .. $tags) {
                my $at = 1 + int(($t - 1) * 2000 / $tags);
                my $name = sprintf("v%d.%d.%d", int($t / 1000), int($t / 10) % 100, $t % 10);
                if ($t % 2) {
                    print "tag $name\nfrom :$at\ntagger Bench Maker <bench\@example.com> $time +0000\n" . data("Release $name\n");
                } else {
                    print "reset refs/tags/$name\nfrom :$at\n\n";
                }
            }
        ' "$2" | git -C "$root/$1" fast-import --quiet
        git -C "$root/$1" checkout -q -f main
        git -C "$root/$1" pack-refs --all
        git -C "$root/$1" commit-graph write --reachable
    fi
}
tags_repo tags50k 50000
tags_repo tags1k 1000

# Settle the indexes, so that no entry is racily clean and every status reads alike.
sleep 1
for shape in commits80k/graph commits80k/nograph files92k changed20k untracked50k tags50k tags1k; do
    git -C "$root/$shape" update-index -q --refresh >/dev/null 2>&1 || true
done

[ "${BENCH_MAKE_ONLY:-}" = 1 ] && exit 0

probe=${CORVANT_PROBE:-$here/build/release/tools/probe/corvant-probe}
if [ ! -x "$probe" ]; then
    echo "no probe at $probe (set CORVANT_PROBE); the repositories are in $root" >&2
    exit 1
fi

# tig: the time from its start until its main view has drawn its first screen of commits (its
# title bar "[main]" comes with it), in a pseudo-terminal of 160 × 45.
tig_first_screen() { # <repository>
    python3 - "$1" <<'PY'
import os, pty, select, sys, time
repo = sys.argv[1]
start = time.monotonic()
pid, fd = pty.fork()
if pid == 0:
    os.chdir(repo)
    os.environ["TERM"] = "xterm-256color"
    os.environ["LINES"], os.environ["COLUMNS"] = "45", "160"
    os.execvp("tig", ["tig"])
import fcntl, struct, termios
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 45, 160, 0, 0))
seen = b""
first = None
while time.monotonic() - start < 120:
    ready, _, _ = select.select([fd], [], [], 0.05)
    if ready:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        seen += chunk
        # The title bar of the main view is drawn with its first screen of commits.
        if first is None and b"[main]" in seen:
            first = time.monotonic() - start
            break
os.write(fd, b"q")
# tig and the git it runs are one process group (the pseudo-terminal's session); a git blocked
# on a full pipe would otherwise keep the wait going.
os.killpg(pid, 15)
deadline = time.monotonic() + 2
while os.waitpid(pid, os.WNOHANG) == (0, 0):
    if time.monotonic() > deadline:
        os.killpg(pid, 9)
        os.waitpid(pid, 0)
        break
    time.sleep(0.01)
print(f"{first * 1000:.0f}" if first is not None else "-1")
PY
}

for shape in commits80k/graph commits80k/nograph files92k changed20k untracked50k tags50k tags1k; do
    repo=$root/$shape
    echo "== $shape"
    "$probe" snapshot "$repo" --repeat "$runs" --quiet |
        python3 -c 'import json,sys; t=json.load(sys.stdin)["timing"]; print("snapshot load ms (median, min, max):", t["load"])'
    # As the program loads it: the snapshot the first screen waits for, then the tag list.
    "$probe" snapshot "$repo" --repeat "$runs" --quiet --tags-later |
        python3 -c 'import json,sys; t=json.load(sys.stdin)["timing"]; print("snapshot without tags ms:", t["load"], "tag list after ms:", t["tagsAfter"])'
    "$probe" ui-bench "$repo" --runs "$runs" |
        python3 -c 'import json,sys; print("ui-bench medians:", json.dumps(json.load(sys.stdin)["median"], sort_keys=True))'
    # The same start with one label for a window: what no screen fed by this snapshot can beat.
    "$probe" ui-bench "$repo" --runs "$runs" --floor |
        python3 -c 'import json,sys; print("ui-bench --floor medians:", json.dumps(json.load(sys.stdin)["median"], sort_keys=True))'
    if command -v tig >/dev/null; then
        times=()
        for _ in $(seq "$runs"); do times+=("$(tig_first_screen "$repo")"); done
        echo "tig first screen ms: ${times[*]}"
    fi
done
