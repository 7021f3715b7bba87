# Entry points: `make run` starts the program, `make test` installs what is missing,
# builds, and runs every test (plain, sanitizers, fuzzing).
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD := build
# The build set: what `make build`, `make run` and `make install` need (the fonts are the
# screen's). The test set: what the plain suite needs on top, in `make test` and in the
# package's build. The checking set: what the rest of `make test` needs on top (sanitizers,
# fuzzing, benchmarks). The package's tools for `make deb`. debian/control declares the same
# names (tests/install/packages_test.sh checks).
# "a|b": whichever of the two this release has (see tools/install-packages.sh).
BUILD_PACKAGES := cmake make g++ pkg-config libfreetype-dev libfontconfig-dev libx11-dev \
	libxext-dev libxfixes-dev libpng-dev fonts-dejavu-core
TEST_PACKAGES := libgtest-dev libgmock-dev xvfb xdotool xclip imagemagick x11-utils \
	x11-xserver-utils openbox desktop-file-utils groff-base appstream python3-gi gir1.2-gtk-3.0
CHECK_PACKAGES := clang 'libclang-rt-dev|libclang-common-14-dev' libbenchmark-dev libxtst-dev \
	libxdamage-dev xauth
DEB_PACKAGES := build-essential debhelper dpkg-dev
# The package's own tests need the test set, unless told not to run them.
DEB_NOCHECK := $(filter nocheck,$(DEB_BUILD_OPTIONS) $(DEB_BUILD_PROFILES))
FUZZ_SECONDS ?= 30
# What `make run` starts: the program and the decoration tool, with the platform's libraries,
# and msgdump, which prints the settings file the program leaves.
RUN_TARGETS := TintmarkGUI Tintmark msgdump
# The checking builds stop on any warning. `make build` and `make run` keep the build
# folder's setting (off in a fresh clone, on once `make test` has used the folder).
CHECKING := -DWARNINGS_AS_ERRORS=ON

# One target at a time, in the order named: every build needs deps' packages first, and
# each build runs its own jobs in parallel.
.NOTPARALLEL:
# Root in another user's tree (sudo make install) builds as that user, so that the build
# folder stays theirs.
TREE_OWNER := $(shell stat -c %U . 2>/dev/null)
AS_OWNER := $(if $(and $(filter 0,$(shell id -u)),$(filter-out root,$(TREE_OWNER))),runuser -u $(TREE_OWNER) -- env)
# A build folder that is new gets no tests unless a test target makes it: the build set alone
# must do for `make build`, `make run` and `make install`.
BUILD_ONLY = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF)
# cmake's make gets its own flags: no directory lines (it would print them as a sub-make of
# this one), and not the job server of a `make -jN` here, since it runs JOBS jobs itself.
CMAKE_BUILD := MAKEFLAGS=--no-print-directory cmake --build

.PHONY: all deps test-deps deb-deps build run test test-plain test-asan test-tsan test-fuzz \
	bench screenshot install deb clean

all: build

# What apt and dpkg print goes to a log in the build folder; a few lines come on screen.
define install_packages
	@$(AS_OWNER) mkdir -p $(BUILD)
	@tools/install-packages.sh $(BUILD)/packages.log $(1)
	@$(if $(AS_OWNER),[ ! -e $(BUILD)/packages.log ] || chown $(TREE_OWNER): $(BUILD)/packages.log)
endef

deps:
	$(call install_packages,$(BUILD_PACKAGES))

test-deps:
	$(call install_packages,$(BUILD_PACKAGES) $(TEST_PACKAGES) $(CHECK_PACKAGES))

deb-deps:
	$(call install_packages,$(BUILD_PACKAGES) $(DEB_PACKAGES) $(if $(DEB_NOCHECK),,$(TEST_PACKAGES)))

# $(1): build folder, $(2): extra CMake arguments, $(3): targets (default: all)
define configure_and_build
	$(AS_OWNER) cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(2) >/dev/null
	$(AS_OWNER) $(CMAKE_BUILD) $(1) -j $(JOBS) $(if $(3),--target $(3))
endef

build: deps
	$(call configure_and_build,$(BUILD),$(BUILD_ONLY))

# Quiet: the build's output goes to a log, shown only when the build fails.
run: deps
	@echo "Building TintmarkGUI, Tintmark, msgdump and the platform libraries in $(BUILD)/"
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(BUILD_ONLY) >/dev/null
	@$(CMAKE_BUILD) $(BUILD) -j $(JOBS) --target $(RUN_TARGETS) >$(BUILD)/run-build.log 2>&1 \
		|| { tail -n 40 $(BUILD)/run-build.log; echo "The build failed: $(BUILD)/run-build.log"; \
			exit 1; }
	@echo "Running TintmarkGUI"
	@$(BUILD)/tintmarkgui

test: test-deps test-plain test-asan test-tsan test-fuzz

test-plain: test-deps
	$(call configure_and_build,$(BUILD),$(CHECKING) -DBUILD_TESTING=ON)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: test-deps
	$(call configure_and_build,build-asan,$(CHECKING) -DSANITIZE=address -DBUILD_BENCHMARKS=OFF)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE 'bench|e2e'
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir build-asan --output-on-failure -j $(JOBS) -L e2e-asan

test-tsan: test-deps
	$(call configure_and_build,build-tsan,$(CHECKING) -DSANITIZE=thread -DBUILD_BENCHMARKS=OFF)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
		ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L threaded

# The fuzz tree builds everything, not only the fuzz target: the one clang compile of the code.
test-fuzz: test-deps
	$(call configure_and_build,build-fuzz,$(CHECKING) -DBUILD_FUZZERS=ON -DBUILD_BENCHMARKS=OFF \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
	tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# Each benchmark with a peer pairs the two in every iteration: ratio is the median of the
# pairs' ratios, with ratio_min, ratio_max and the number of pairs beside it.
bench: test-deps
	$(call configure_and_build,$(BUILD),-DBUILD_TESTING=ON)
	@for b in $(BUILD)/tests/bench/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_counters_tabular=true; done

# The README's picture: the editor with a picker open, each Be window an X window of its own
# under a window manager, as a user sees it by default. In folders of its own, so that the
# program starts afresh and meets no copy already running.
screenshot: test-deps build
	tests/support/own_folders.sh $(abspath $(BUILD))/tests/folders screenshot \
		tests/e2e/desktop_screenshot.sh $(BUILD) $(abspath docs/screenshot.png)

# Stripped: the debugging information is for the build folder. What the install itself
# writes into the build folder (its manifest, the desktop entry) goes back to the tree's owner.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) --strip
	$(if $(AS_OWNER),chown -R $(TREE_OWNER): $(BUILD))

# The Debian package, built from a copy of the sources in the build folder, so that what
# dpkg-buildpackage writes beside them lands there too: the package, its -dbgsym package,
# the .buildinfo and the .changes.
DEB_SOURCE := $(BUILD)/package/tintmarkgui
deb: deb-deps
	@$(AS_OWNER) rm -rf $(DEB_SOURCE) && $(AS_OWNER) mkdir -p $(DEB_SOURCE)
	@tar -c --exclude-vcs --exclude='./build*' . | $(AS_OWNER) tar -x -C $(DEB_SOURCE)
	cd $(DEB_SOURCE) && $(AS_OWNER) dpkg-buildpackage -us -uc -b -J$(JOBS)
	$(AS_OWNER) mv $(DEB_SOURCE)/../*.deb $(DEB_SOURCE)/../*.buildinfo $(DEB_SOURCE)/../*.changes $(BUILD)/
	@ls $(BUILD)/*.deb

clean:
	rm -rf build build-asan build-tsan build-fuzz
