# Quick start: `make run` builds and starts the game, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
# Extra configure options, e.g. CMAKE_FLAGS=-DQUELVARA_WERROR=ON (as CI builds).
CMAKE_FLAGS ?=
# Ninja keeps the progress to one line a step (one updating line in a terminal).
configure_in = scripts/configure.sh $(1) $(CMAKE_FLAGS)

.PHONY: deps test-deps configure build run test screens package bench fuzz sanitize mutants clean

deps:
	@scripts/install-deps.sh

# The private sound servers and the load that the audio tier and the benchmarks start.
test-deps:
	@scripts/install-deps.sh --tests

configure: deps
	@$(call configure_in,$(BUILD))

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what the game needs, so the first start does not wait for the tests to compile.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quelvara
	@exec $(BUILD)/src/window/quelvara

test: test-deps build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The pictures of every screen made anew (tests/screens/pictures), after a change meant to change
# how a window or dialog looks; git then lists the pictures that changed, for review.
screens: configure
	@cmake --build $(BUILD) -j $(JOBS) --target screen_tests
	@QUELVARA_SCREENS_UPDATE=1 $(BUILD)/tests/screens/screen_tests --gtest_brief=1
	@git status --short -- tests/screens/pictures

# The Debian package, written as $(BUILD)/quelvara_<version>_<arch>.deb.
package: build
	@cmake --build $(BUILD) --target package

# Start-up, idle CPU, memory and board repaint beside a baseline window, then the tune's drop-outs
# beside a generated load; then, on each sound server and with each General MIDI SoundFont
# installed (chosen by path for the run), the tune's memory and CPU, its drop-outs beside
# stress-ng and the effects' delays, and how soon the switch and the close are heard. See
# docs/performance.md.
SOUNDFONTS ?= $(wildcard /usr/share/sounds/sf2/TimGM6mb.sf2 /usr/share/sounds/sf2/FluidR3_GM.sf2)
SERVERS ?= pulseaudio pipewire
bench: test-deps
	@$(call configure_in,build-bench) -DQUELVARA_BENCH=ON
	@cmake --build build-bench -j $(JOBS) --target quelvara bench_baseline bench_repaint bench_settings bench_effects bench_effect_idle bench_tune_render
	@python3 bench/run_bench.py --build build-bench
	@python3 bench/tune_gaps.py --build build-bench
	@python3 bench/sound_timing.py --build build-bench
	@python3 bench/settings_memory.py --build build-bench
	@for server in $(SERVERS); do for font in $(SOUNDFONTS); do \
	    python3 bench/run_bench.py --build build-bench --server $$server --soundfont $$font \
	        --sound-only --idle-seconds 20 && \
	    python3 bench/tune_gaps.py --build build-bench --server $$server --soundfont $$font \
	        --stress 2 --minutes 2 --effect-minutes 1 && \
	    python3 bench/sound_timing.py --build build-bench --server $$server --soundfont $$font \
	        || exit 1; done; done

# Every fuzz target for 10 million executions (scripts/fuzz.sh seconds 30 for a short run).
fuzz: deps
	@scripts/fuzz.sh

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: test-deps
	@scripts/sanitize.sh

# Faults drawn at random from the lines of src/ changed since BASE (a commit), each built and
# tested; prints which test caught each one, or SURVIVED with its patch. See the README.
BASE ?= HEAD~1
COUNT ?= 15
mutants: test-deps build
	@/usr/bin/python3 tools/mutants/mutants.py --build $(BUILD) --base $(BASE) --count $(COUNT) --jobs $(JOBS) $(if $(SEED),--seed $(SEED))

clean:
	rm -rf $(BUILD)
