#!/usr/bin/env bash
# Renders the dashboard of a small fixture repository under a virtual X server, in the light
# and the dark theme. Usage: scripts/screenshots.sh [output folder] [language]
# Needs a release build (scripts/build.sh release), xvfb-run and ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${1:-docs}")
language=${2:-en}
binary=$PWD/build/release/host/corvant
[ -x "$binary" ] || { echo "build first: scripts/build.sh release" >&2; exit 1; }
for tool in xvfb-run import; do
    command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install xvfb xauth imagemagick)" >&2; exit 1; }
done
mkdir -p "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo=$work/aurora
export GIT_AUTHOR_DATE="2026-03-02T10:00:00" GIT_COMMITTER_DATE="2026-03-02T10:00:00"
git init -q -b main "$repo"
cd "$repo"
git config user.name "Ada Lovelace"
git config user.email ada@example.org
printf '# Aurora\n\nA small demonstration project.\n' > README.md
git add README.md && git commit -qm "Start the project"
mkdir -p src
for step in parser renderer cache settings; do
    printf 'module %s\n' "$step" > "src/$step.txt"
    git add "src/$step.txt" && git commit -qm "Add the $step module"
done
git tag v0.1
git checkout -qb feature/export
printf 'export\n' > src/export.txt && git add . && git commit -qm "Export to PDF"
git checkout -q main
git merge -q --no-ff -m "Merge branch 'feature/export'" feature/export
git tag v0.2
git checkout -qb fix/cache main
printf 'cache fix\n' >> src/cache.txt && git commit -qam "Fix a stale cache entry"
git checkout -q main
printf 'renderer, second pass\n' >> src/renderer.txt && git add src/renderer.txt
printf 'settings, more\n' >> src/settings.txt
printf 'draft\n' > NOTES.md
cd - >/dev/null

shoot() { # theme file
    local settings=$work/settings-$1
    mkdir -p "$settings"
    printf '{"themePreference":"%s","languagePreference":"%s","lastPath":"%s"}\n' \
        "$1" "$language" "$repo" > "$settings/settings.json"
    CORVANT_SETTINGS_DIR=$settings xvfb-run -a -s "-screen 0 1300x740x24" bash -c '
        "$0" & app=$!
        sleep 6
        import -window root -crop 1280x720+10+10 +repage "$1"
        kill $app; wait $app 2>/dev/null || true' "$binary" "$out/$2"
    echo "$out/$2"
}
shoot light dashboard-light.png
shoot dark dashboard-dark.png
