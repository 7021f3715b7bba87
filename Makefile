# Entry points: `make run` starts the program, `make test` installs what is missing,
# builds, and runs every test (plain, sanitizers, fuzzing).
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD := build
# "a|b": whichever of the two this release has (see tools/install-packages.sh).
PACKAGES := cmake make g++ clang 'libclang-rt-dev|libclang-common-14-dev' pkg-config \
	libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev libfontconfig-dev \
	fonts-dejavu-core libx11-dev libxext-dev libxfixes-dev libxtst-dev libxdamage-dev libpng-dev xvfb xauth xdotool xclip imagemagick \
	x11-utils desktop-file-utils groff-base
FUZZ_SECONDS ?= 30
# What `make run` starts: the program and the decoration tool, with the platform's libraries.
RUN_TARGETS := TintmarkGUI Tintmark
# The checking builds stop on any warning. `make build` and `make run` keep the build
# folder's setting (off in a fresh clone, on once `make test` has used the folder).
CHECKING := -DWARNINGS_AS_ERRORS=ON

# One target at a time, in the order named: every build needs deps' packages first, and
# each build runs its own jobs in parallel.
.NOTPARALLEL:
# cmake's make gets its own flags: no directory lines (it would print them as a sub-make of
# this one), and not the job server of a `make -jN` here, since it runs JOBS jobs itself.
CMAKE_BUILD := MAKEFLAGS=--no-print-directory cmake --build

.PHONY: all deps build run test test-plain test-asan test-tsan test-fuzz bench screenshot \
	install clean

all: build

deps:
	@tools/install-packages.sh $(PACKAGES)

# $(1): build folder, $(2): extra CMake arguments, $(3): targets (default: all)
define configure_and_build
	cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(2) >/dev/null
	$(CMAKE_BUILD) $(1) -j $(JOBS) $(if $(3),--target $(3))
endef

build: deps
	$(call configure_and_build,$(BUILD),)

# Quiet: the build's output goes to a log, shown only when the build fails.
run: deps
	@echo "Building TintmarkGUI, Tintmark and the platform libraries in $(BUILD)/"
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@$(CMAKE_BUILD) $(BUILD) -j $(JOBS) --target $(RUN_TARGETS) >$(BUILD)/run-build.log 2>&1 \
		|| { tail -n 40 $(BUILD)/run-build.log; echo "The build failed: $(BUILD)/run-build.log"; \
			exit 1; }
	@echo "Running TintmarkGUI"
	@$(BUILD)/tintmarkgui

test: deps test-plain test-asan test-tsan test-fuzz

test-plain: deps
	$(call configure_and_build,$(BUILD),$(CHECKING))
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	$(call configure_and_build,build-asan,$(CHECKING) -DSANITIZE=address -DBUILD_BENCHMARKS=OFF)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE 'bench|e2e'

test-tsan: deps
	$(call configure_and_build,build-tsan,$(CHECKING) -DSANITIZE=thread -DBUILD_BENCHMARKS=OFF)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
		ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L threaded

# The fuzz tree builds everything, not only the fuzz target: the one clang compile of the code.
test-fuzz: deps
	$(call configure_and_build,build-fuzz,$(CHECKING) -DBUILD_FUZZERS=ON -DBUILD_BENCHMARKS=OFF \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
	tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD)/tests/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The README's picture: the editor with a picker open, as the end-to-end test sees it.
screenshot: build
	tests/e2e/editor_e2e.sh $(BUILD) docs/screenshot.png

PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-asan build-tsan build-fuzz
