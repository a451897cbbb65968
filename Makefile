# Quick start: `make run` builds and starts the game, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test package bench fuzz sanitize clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@exec $(BUILD)/src/window/quelvara

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Debian package, written as $(BUILD)/quelvara_<version>_<arch>.deb.
package: build
	@cmake --build $(BUILD) --target package

# Start-up, idle CPU, memory and board repaint beside a baseline window, then the tune's drop-outs
# beside a generated load; see docs/performance.md.
bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELVARA_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target quelvara bench_baseline bench_repaint bench_settings bench_effects
	@python3 bench/run_bench.py --build build-bench
	@python3 bench/tune_gaps.py --build build-bench

# Every fuzz target for 10 million executions (scripts/fuzz.sh seconds 30 for a short run).
fuzz: deps
	@scripts/fuzz.sh

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@scripts/sanitize.sh

clean:
	rm -rf $(BUILD)
