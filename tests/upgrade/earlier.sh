#!/usr/bin/env bash
# earlier.sh COMMIT ARCH: prints the folder holding an earlier commit's Kovalith.exe (and KovalithFleet.exe where it has one) for x86 or x64, built from that commit's own tree and presets the first time, cached after.
# Exit status: 0 with the folder on standard output; 77 where the commit is not in this shallow
# clone (the caller's test is then skipped); 1 where it could not be built, and why on standard
# error; 2 for arguments it does not take.
set -uo pipefail

say() { echo "earlier.sh: $*" >&2; }
if [ $# -ne 2 ]; then
  say "usage: earlier.sh COMMIT x86|x64"
  exit 2
fi
commit=$1 arch=$2
case $arch in
  x86 | x64) ;;
  *) say "ARCH is x86 or x64, not [$arch]"; exit 2 ;;
esac

# What a build would take from the caller's environment is kept for good in the cache: compilers
# and their flags, CMake's defaults, make's options, a git or tar set up for something else.
unset CC CXX RC CFLAGS CXXFLAGS CPPFLAGS LDFLAGS RCFLAGS MAKEFLAGS MFLAGS GNUMAKEFLAGS TAR_OPTIONS \
  GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE GIT_OBJECT_DIRECTORY GIT_ALTERNATE_OBJECT_DIRECTORIES
while read -r name; do unset "$name"; done < <(compgen -e | grep '^CMAKE_')

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if ! repo=$(git -C "$here" rev-parse --show-toplevel 2>/dev/null); then
  say "$here is not in a git repository: an earlier commit can only come from the repository's history"
  exit 1
fi
if ! hash=$(git -C "$repo" rev-parse --verify -q "$commit^{commit}"); then
  if [ "$(git -C "$repo" rev-parse --is-shallow-repository)" = true ]; then
    say "SKIPPED: commit $commit is not in this shallow clone of $repo; 'git fetch --unshallow' brings it"
    exit 77
  fi
  # In a full clone a commit the tests name can only be missing if history was rewritten: that
  # must be seen, not skipped.
  say "commit $commit is not in $repo, which is a full clone"
  exit 1
fi

cache=${KOVALITH_EARLIER_CACHE:-$repo/build/earlier}
entry=$cache/$hash
dest=$entry/$arch
if ! mkdir -p "$entry"; then
  say "can't make the cache folder $entry"
  exit 1
fi
entry=$(cd "$entry" && pwd)
dest=$entry/$arch
# A folder at dest is only ever made by the rename below, after the programs are in it: its
# presence alone says the build was whole.
if [ -f "$dest/Kovalith.exe" ]; then
  echo "$dest"
  exit 0
fi

# One build of a commit and arch at a time; whoever waited finds it done.
exec 9>"$entry/$arch.lock"
flock 9
if [ -f "$dest/Kovalith.exe" ]; then
  echo "$dest"
  exit 0
fi
# Whatever a build killed before its rename left behind: nobody else holds the lock, so nobody uses it.
rm -rf "$entry/.building-$arch".* "$dest" "$entry/$arch-failed.log"

work=$(mktemp -d "$entry/.building-$arch.XXXXXX") || { say "can't make a build folder in $entry"; exit 1; }
trap 'rm -rf "$work"' EXIT
log=$work/build.log
# The whole log is kept beside the cache entry, the build folder is not.
failed() {
  cp "$log" "$entry/$arch-failed.log" 2>/dev/null
  say "building ${hash:0:12} for $arch failed: $1; its last lines follow, all of it in $entry/$arch-failed.log"
  tail -n 40 "$log" >&2
  exit 1
}

start=$(date +%s)
mkdir "$work/src" "$work/out"
# The commit's tree as it was: neither the working tree nor the index is touched.
git -C "$repo" archive --format=tar "$hash" 2>>"$log" | tar -x -C "$work/src" 2>>"$log" ||
  failed "git archive of the commit could not be extracted"
[ -f "$work/src/CMakePresets.json" ] || failed "the commit has no CMakePresets.json"
say "building ${hash:0:12} for $arch in $work"
(cd "$work/src" && cmake --preset "windows-$arch") >>"$log" 2>&1 || failed "cmake --preset windows-$arch"
# The product only, never the commit's test suite: the programs its CMakeLists.txt names.
targets=(Kovalith)
grep -q 'add_executable(KovalithFleet ' "$work/src/CMakeLists.txt" && targets+=(KovalithFleet)
# nproc counts the processors this process may use: inside a test, the one it was given.
(cd "$work/src" && cmake --build "build/windows-$arch" --target "${targets[@]}" -j "$(nproc)") >>"$log" 2>&1 ||
  failed "cmake --build of ${targets[*]}"
for target in "${targets[@]}"; do
  cp "$work/src/build/windows-$arch/$target.exe" "$work/out/" 2>>"$log" || failed "no $target.exe after the build"
done
printf '%s\n' "$hash" >"$work/out/commit"
mv -T "$work/out" "$dest" || failed "the finished build could not be put at $dest"
say "built ${hash:0:12} for $arch (${targets[*]}) in $(($(date +%s) - start)) s"
echo "$dest"
