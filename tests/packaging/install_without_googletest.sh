#!/usr/bin/env bash
# The README's install and uninstall commands, as they stand, on a machine without GoogleTest
# or Google Benchmark (their packages hidden from CMake): the program builds without the test
# suite, installs under ~/.local (here a scratch home) with its manual page, manual, library,
# headers and CMake files, runs, and the uninstall commands leave no file and no folder of
# the install behind, and whatever else ~/.local holds as it was. Where GoogleTest is there,
# the README's configure step leaves the tests out all the same; left to itself, the configure
# step says when it leaves them out for want of GoogleTest.
#   bash install_without_googletest.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/install-without-googletest.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The sources as a fresh clone has them, without the builds of the checkout.
mkdir "$scratch/src" "$scratch/home"
(cd "$source_dir" && tar --exclude=./build --exclude=./.git -cf - .) | (cd "$scratch/src" && tar -xf -)

# The first two shell blocks of the README's Install section: install, then uninstall.
blocks=$(awk '/^## /{section = $0} section == "## Install" && /^```sh$/{inside = 1; block++; next}
              inside && /^```$/{inside = 0; next}
              inside{print block "\t" $0}' "$source_dir/README.md")
install_commands=$(awk -F'\t' '$1 == 1 {print $2}' <<<"$blocks")
uninstall_commands=$(awk -F'\t' '$1 == 2 {print $2}' <<<"$blocks")
if [ -z "$install_commands" ] || [ -z "$uninstall_commands" ]; then
  echo "FAILED: the README's Install section has no install and uninstall commands" >&2
  exit 1
fi
readme_configure=$(grep -m1 '^cmake -S ' <<<"$install_commands")
# Only the configure line gains the switches that hide the packages; the build runs on a few
# cores, as a shared machine's tests should.
install_commands=$(sed -e 's/^cmake -S \(.*\)$/cmake -S \1 -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTEST=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON/' \
                          -e 's/ -j$/ -j 4/' <<<"$install_commands")

# What ~/.local held before: another program, and an empty folder of its own.
mkdir -p "$scratch/home/.local/bin" "$scratch/home/.local/share/applications"
echo 'echo other' >"$scratch/home/.local/bin/other-tool"
before=$(cd "$scratch/home/.local" && find . | sort)

cd "$scratch/src"
if ! HOME="$scratch/home" bash -euo pipefail -c "$install_commands" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log" >&2
  echo "FAILED: the README's install commands fail without GoogleTest" >&2
  exit 1
fi
for path in bin/varnostelk share/man/man1/varnostelk.1 share/doc/varnostelk/README.md \
  'lib*/libvarnostelk.a' include/varnostelk/varnostelk.h \
  'lib*/cmake/varnostelk/varnostelk-config.cmake'; do
  compgen -G "$scratch/home/.local/$path" >/dev/null ||
    { echo "FAILED: $path not installed" >&2; exit 1; }
done
"$scratch/home/.local/bin/varnostelk" --version | grep -q '^varnostelk [0-9]' || {
  echo "FAILED: the installed program does not run" >&2
  exit 1
}
[ ! -e build/release/tests ] || { echo "FAILED: the tests were built without GoogleTest" >&2; exit 1; }

if ! HOME="$scratch/home" bash -euo pipefail -c "$uninstall_commands" >"$scratch/uninstall.log" 2>&1; then
  cat "$scratch/uninstall.log" >&2
  echo "FAILED: the README's uninstall commands fail" >&2
  exit 1
fi
after=$(cd "$scratch/home/.local" && find . | sort)
if [ "$after" != "$before" ]; then
  echo "FAILED: the uninstall commands leave ~/.local otherwise than it was before the install:" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  exit 1
fi

# With GoogleTest there, the README's configure step still builds no test.
bash -euo pipefail -c "${readme_configure/ -B build\/release / -B $scratch/with-googletest }" \
  >"$scratch/configure-readme.log" 2>&1 || {
  cat "$scratch/configure-readme.log" >&2
  echo "FAILED: the README's configure step fails where GoogleTest is installed" >&2
  exit 1
}
[ -f "$scratch/with-googletest/CMakeCache.txt" ] && [ ! -e "$scratch/with-googletest/tests" ] || {
  echo "FAILED: the README's configure step builds the tests where GoogleTest is installed" >&2
  exit 1
}

# Left to itself, without GoogleTest, the configure step leaves the tests out and says so.
cmake -S . -B "$scratch/unasked" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTEST=ON >"$scratch/configure-unasked.log" 2>&1 || {
  cat "$scratch/configure-unasked.log" >&2
  echo "FAILED: the configure step fails without GoogleTest" >&2
  exit 1
}
grep -q "GoogleTest not found" "$scratch/configure-unasked.log" || {
  cat "$scratch/configure-unasked.log" >&2
  echo "FAILED: the configure step does not say that the tests are left out" >&2
  exit 1
}

# Asked for, the tests stop the configure step with a message when GoogleTest is missing, as
# the README's test command asks for them.
if cmake -S . -B "$scratch/with-tests" -DBUILD_TESTING=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTEST=ON >"$scratch/configure.log" 2>&1; then
  echo "FAILED: -DBUILD_TESTING=ON configures without GoogleTest" >&2
  exit 1
fi
grep -q "The tests need GoogleTest" "$scratch/configure.log" || {
  cat "$scratch/configure.log" >&2
  echo "FAILED: no message naming GoogleTest" >&2
  exit 1
}
echo "installed and uninstalled as the README says, without GoogleTest"
