# The front door. Every target sets up what it lacks first, and is quick the second time.

PRESETS := win64 win32 win32test linux linux32
JOBS ?= $(shell nproc)
export JOBS
# The command, with the variables that its command line set, for a script that has to tell the user to run it otherwise.
export OSTRIVAN_COMMAND := $(strip make -C $(CURDIR) $(MAKECMDGOALS) $(MAKEOVERRIDES))

.PHONY: help demo test bench package format clean $(PRESETS)
.NOTPARALLEL:

help:
	@echo "make demo      start the service on a simulated computer and show its drives"
	@echo "make test      build everything and run every test"
	@echo "make bench     measure the hot paths against their yardsticks"
	@echo "make package   collect the files to ship in dist/"
	@echo "make format    format the sources"
	@echo "make clean     remove build/ and dist/"

# The presets that a target builds, in order: each preset's set-up then names the room that all of them still need.
test: export OSTRIVAN_PRESETS = $(PRESETS)
bench: export OSTRIVAN_PRESETS = win64 win32test linux
package: export OSTRIVAN_PRESETS = win32 linux32
# The demo builds only its own programs of the 64-bit preset.
demo: export OSTRIVAN_BUILD = demo

# The 32-bit tests need a kernel that runs i386 programs. Where it does not, build/win32test.skipped says why, and
# the preset is passed over.
$(PRESETS):
	@scripts/configure.sh $@
	@[ -f build/$@.skipped ] || { echo "==> building $@" && cmake --build build/$@ -j $(JOBS) -- --quiet; }

demo:
	@scripts/configure.sh win64
	@echo "==> building the service, the dashboard and the addon"
	@cmake --build build/win64 -j $(JOBS) --target demo_programs -- --quiet
	@echo "==> starting the service on a simulated computer"
	@examples/run-demo.sh

test: $(PRESETS)
	@scripts/format.sh --check
	@scripts/check-includes.sh
	@set -e; for preset in $(PRESETS); do \
		if [ -f build/$$preset.skipped ]; then \
			echo "==> the 32-bit tests did not run: $$(cat build/$$preset.skipped)"; continue; fi; \
		echo "==> testing $$preset"; ctest --preset $$preset -j $(JOBS); done

# The 32-bit lines end in _32.
bench: win64 win32test linux
	@echo "name ours yardstick ratio goal"
	@set -e; for preset in $^; do \
		if [ -f build/$$preset.skipped ]; then \
			echo "==> the 32-bit benchmarks did not run: $$(cat build/$$preset.skipped)"; continue; fi; \
		cmake --build build/$$preset --target bench -- --quiet; done

package: win32 linux32
	@rm -rf dist
	@scripts/install-package.sh build/win32 dist/windows
	@cmake --install build/linux32 --strip --prefix dist/linux

format:
	@scripts/format.sh

clean:
	@scripts/clean.sh
