#!/bin/sh
# Builds a large, lived-in repository for benchmarks, in two variants:
#   <target>/nograph  no commit-graph file (like a fresh clone)
#   <target>/graph    the same repository with `git commit-graph write --reachable`
#
# Usage: tools/make-large-repo.sh <target-folder> [commits]   (default 80000 commits)
#
# History: ~commits commits over five long-lived branches (main, develop, release/1.x,
# feature/search, feature/sync) with regular merges between them, ~1000 tags spread over the
# whole history (half annotated), 5000 files in nested folders, authors with Latin and Cyrillic
# names. Then lived-in: 20 modified tracked files (5 of them staged, one staged rename),
# 10 untracked files, a few extra branches, and main tracking origin/main (ahead 2, behind 1).
# Written with `git fast-import`; needs only git, perl and a POSIX shell.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 <target-folder> [commits]" >&2
    exit 2
fi
target=$1
commits=${2:-80000}
case $commits in
    ''|*[!0-9]*) echo "commits must be a number" >&2; exit 2 ;;
esac
if [ -e "$target" ] && [ -n "$(ls -A "$target" 2>/dev/null)" ]; then
    echo "refusing to write into non-empty $target" >&2
    exit 1
fi
mkdir -p "$target"
target=$(cd "$target" && pwd)
if git -C "$target" rev-parse --git-dir >/dev/null 2>&1; then
    echo "refusing: $target is inside a git repository" >&2
    exit 1
fi

# A reproducible environment: no user or system configuration, fixed identity for the
# lived-in steps.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
export GIT_AUTHOR_NAME="Bench Maker" GIT_AUTHOR_EMAIL=bench@example.com
export GIT_COMMITTER_NAME="Bench Maker" GIT_COMMITTER_EMAIL=bench@example.com
export GIT_AUTHOR_DATE="2024-06-01T12:00:00+0000" GIT_COMMITTER_DATE="2024-06-01T12:00:00+0000"
unset GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE 2>/dev/null || true

repo=$target/nograph
start=$(date +%s)
git init -q --initial-branch=main "$repo"
git -C "$repo" config gc.auto 0
git -C "$repo" config gc.writeCommitGraph false
git -C "$repo" config fetch.writeCommitGraph false
git -C "$repo" config core.commitGraph true

echo "generating $commits commits..." >&2
perl -e '
use strict; use warnings;
my $n = shift; binmode STDOUT;
srand(20240601);
my @areas = qw(core ui net db util docs tests tools platform plugins);
my @files;
for my $a (0..9) { for my $m (0..24) { for my $f (0..19) {
    my $ext = (qw(c h cpp txt md))[$f % 5];
    my $dir = "src/$areas[$a]/module$m";
    $dir .= "/detail" if $f >= 15;
    push @files, "$dir/file$f.$ext";
} } }
my @authors = ("Alice Martin <alice\@example.com>", "Bob Stone <bob\@example.com>",
    "Алексей Петров <alexey\@example.com>", "Chen Wei <chen\@example.com>",
    "Марія Коваль <maria\@example.com>", "Dmitri Orlov <dmitri\@example.com>",
    "Eva Lind <eva\@example.com>", "Frank Moore <frank\@example.com>");
my @verbs = qw(Fix Add Refactor Update Remove Improve Document Test Speed Clean);
my @nouns = qw(parser cache index layout loader renderer config network search sync);
my %tip; my $mark = 0; my $time = 1420070400; my $tags = 0;
my $tagEvery = int($n / 1000); $tagEvery = 1 if $tagEvery < 1;
sub data { my $d = shift; return "data " . length($d) . "\n$d\n"; }
sub commit {
    my ($branch, $msg, $mods, @merges) = @_;
    $mark++; $time += 600 + int(rand(1800));
    my $who = $authors[int(rand(@authors))];
    my $out = "commit refs/heads/$branch\nmark :$mark\n";
    $out .= "author $who $time +0000\ncommitter $who $time +0000\n" . data($msg);
    $out .= "from :$tip{$branch}\n" if exists $tip{$branch};
    $out .= "merge :$_\n" for @merges;
    for my $m (@$mods) { $out .= "M 100644 inline $m->[0]\n" . data($m->[1]); }
    print $out; $tip{$branch} = $mark; return $mark;
}
sub content { my ($path, $i) = @_; return join("", map { "$path line $_ revision $i\n" } 1..8); }
# Root commit with every file.
commit("main", "Initial import\n", [map { [$_, content($_, 0)] } @files]);
for my $b ("develop", "release/1.x", "feature/search", "feature/sync") { $tip{$b} = $tip{main}; }
my @weights = (("main") x 4, ("develop") x 3, "release/1.x", "feature/search", "feature/sync");
my ($maj, $min, $pat) = (0, 1, 0);
while ($mark < $n) {
    my $branch = $weights[int(rand(@weights))];
    my @mods;
    for (1 .. 1 + int(rand(3))) { my $p = $files[int(rand(@files))]; push @mods, [$p, content($p, $mark)]; }
    my $subject = $verbs[int(rand(@verbs))] . " " . $nouns[int(rand(@nouns))] . " (#$mark)";
    my $msg = $subject . "\n" . (rand() < 0.3 ? "\nLonger explanation of change $mark.\n" : "");
    my $m = commit($branch, $msg, \@mods);
    if ($mark % 37 == 0)  { commit("main", "Merge branch develop into main\n", [], $tip{develop}); }
    if ($mark % 211 == 0) { commit("develop", "Merge branch main into develop\n", [], $tip{main}); }
    if ($mark % 509 == 0) { commit("develop", "Merge branch feature/search into develop\n", [], $tip{"feature/search"}); }
    if ($mark % 701 == 0) { commit("develop", "Merge branch feature/sync into develop\n", [], $tip{"feature/sync"}); }
    if ($mark % 997 == 0) { commit("release/1.x", "Merge branch main into release/1.x\n", [], $tip{main}); }
    if ($mark % 1499 == 0) { commit("main", "Merge branch release/1.x into main\n", [], $tip{"release/1.x"}); }
    if ($tags < 1000 && $mark >= ($tags + 1) * $tagEvery) {
        $pat++; if ($pat > 9) { $pat = 0; $min++; } if ($min > 9) { $min = 0; $maj++; }
        my $name = "v$maj.$min.$pat"; $tags++;
        if ($tags % 2) {
            print "tag $name\nfrom :$tip{main}\ntagger Release Bot <release\@example.com> $time +0000\n" . data("Release $name\n");
        } else {
            print "reset refs/tags/$name\nfrom :$tip{main}\n\n";
        }
    }
}
' "$commits" | git -C "$repo" fast-import --quiet --depth=50 --active-branches=10

echo "packing..." >&2
git -C "$repo" repack -adq
git -C "$repo" pack-refs --all
git -C "$repo" checkout -q -f main

echo "making it lived-in..." >&2
cd "$repo"
i=0
for f in $(git ls-files | awk 'NR % 250 == 7' | head -n 20); do
    i=$((i + 1))
    printf 'local edit %s\n' "$i" >>"$f"
    if [ $i -le 4 ]; then git add -- "$f"; fi
done
git mv src/docs/module3/file4.md src/docs/module3/renamed-notes.md
for i in 1 2 3 4 5 6 7 8 9 10; do
    mkdir -p scratch/dir$((i % 3))
    printf 'untracked %s\n' "$i" >scratch/dir$((i % 3))/note$i.txt
done
git branch topic/cleanup main~15
git branch topic/experiment develop~40
git branch hotfix/urgent release/1.x~3
git remote add origin https://example.com/corvant/large.git
base=$(git rev-parse main~2)
tree=$(git rev-parse "main~2^{tree}")
remote_tip=$(echo "Upstream change" | git commit-tree "$tree" -p "$base")
git update-ref refs/remotes/origin/main "$remote_tip"
git update-ref refs/remotes/origin/develop "$(git rev-parse develop)"
git branch -q --set-upstream-to=origin/main main
# Write the index once more after a pause, so no entry is racily clean.
sleep 1
git update-index -q --refresh || true

echo "copying the variant with a commit-graph..." >&2
cp -a "$repo" "$target/graph"
git -C "$target/graph" commit-graph write --reachable
for variant in nograph graph; do
    sleep 1
    git -C "$target/$variant" update-index -q --refresh || true
done

end=$(date +%s)
echo "done in $((end - start)) s: $target/nograph and $target/graph" >&2
git -C "$repo" count-objects -vH >&2
echo "commits: $(git -C "$repo" rev-list --all --count)  tags: $(git -C "$repo" tag | wc -l)  files: $(git -C "$repo" ls-files | wc -l)" >&2
