# Entry points: `make run` starts the program, `make test` installs what is missing,
# builds, and runs every test (plain, sanitizers, fuzzing).
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD := build
PACKAGES := cmake make g++ clang libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev \
	libbenchmark-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core libx11-dev libxext-dev \
	libpng-dev xvfb xauth xdotool imagemagick x11-utils
FUZZ_SECONDS ?= 30

.PHONY: all deps build run test test-plain test-asan test-tsan test-fuzz bench install clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null \
		| grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		if [ "$$(id -u)" = 0 ]; then \
			echo "Installing: $$missing"; \
			export DEBIAN_FRONTEND=noninteractive; \
			apt-get update -qq && apt-get install -y -qq --no-install-recommends $$missing; \
		else \
			echo "Missing packages. Install them with:"; \
			echo "  sudo apt-get install -y $$missing"; exit 1; \
		fi; \
	fi

# $(1): build folder, $(2): extra CMake arguments, $(3): targets (default: all)
define configure_and_build
	cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(2) >/dev/null
	cmake --build $(1) -j $(JOBS) $(if $(3),--target $(3))
endef

build: deps
	$(call configure_and_build,$(BUILD),)

run: build
	@tools/run-program.sh $(BUILD)

test: deps test-plain test-asan test-tsan test-fuzz

test-plain:
	$(call configure_and_build,$(BUILD),)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan:
	$(call configure_and_build,build-asan,-DSANITIZE=address -DBUILD_BENCHMARKS=OFF)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE 'bench|e2e'

test-tsan:
	$(call configure_and_build,build-tsan,-DSANITIZE=thread -DBUILD_BENCHMARKS=OFF)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
		ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L threaded

test-fuzz:
	$(call configure_and_build,build-fuzz,-DBUILD_FUZZERS=ON -DBUILD_BENCHMARKS=OFF \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++,fuzz_unflatten)
	tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD)/tests/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-asan build-tsan build-fuzz
