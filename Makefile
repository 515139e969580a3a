# The two commands a newcomer needs: `make run` and `make test`.
# Both install what is missing (Debian packages), configure and build first.
BUILD ?= build
JOBS ?= $(shell nproc)
# Our own builds treat warnings as errors; a plain cmake does not.
WERROR = -DFEXOS_WERROR=ON

.PHONY: all deps configure build run test asan-build asan-test asan-smoke format format-check smoke bench pictures bench-window fuzz soak clean
.PHONY: web-deps web npm serve-web web-test bench-web bench-embed deb

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
	  -DFEXOS_BENCHMARKS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what building and running the programs needs, and only the programs.
run:
	@tools/install-deps run
	@cmake -S . -B $(BUILD) $(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
	  -DFEXOS_BENCHMARKS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/bin/fexos

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The sanitizer builds' programs leave leaks inside libraries not ours
# unreported, each named in the file with why; nothing else is suppressed.
LSAN_SUPPRESSIONS = LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-suppressions.txt:print_suppressions=0

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan-build: deps
	@cmake -S . -B build-asan $(WERROR) -DCMAKE_BUILD_TYPE=Debug -DFEXOS_SANITIZE=ON -DFEXOS_BENCHMARKS=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)

asan-test: asan-build
	$(LSAN_SUPPRESSIONS) ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The window under Xvfb, Esc and the ends from outside, with the sanitizers' fexos.
asan-smoke: asan-build
	$(LSAN_SUPPRESSIONS) tools/smoke-test build-asan/bin/fexos build-asan/smoke
	$(LSAN_SUPPRESSIONS) tools/smoke-faults build-asan/bin/fexos build-asan/smoke-faults

FORMATTED = $(shell git ls-files '*.cpp' '*.h')

format:
	clang-format -i $(FORMATTED)

format-check: deps
	clang-format --dry-run --Werror $(FORMATTED)

# fexos in a real window under Xvfb, ended by an Esc sent with xdotool.
smoke: build
	tools/smoke-test $(BUILD)/bin/fexos $(BUILD)/smoke
	tools/smoke-faults $(BUILD)/bin/fexos $(BUILD)/smoke-faults
	tools/smoke-window $(BUILD)/bin/fexos $(BUILD)/bin/fexos-replay $(BUILD)/smoke-window
	tools/smoke-record $(BUILD)/bin/fexos $(BUILD)/bin/fexos-replay $(BUILD)/smoke-record
	tools/smoke-play $(BUILD)/bin/fexos $(BUILD)/bin/fexos-replay $(BUILD)/smoke-play

# Each case five times, interleaved with the floor's runs, on one core (the
# last): the ratios are of medians.
BENCH_RUNS ?= 5
bench: build
	taskset -c $$(( $$(nproc) - 1 )) $(BUILD)/bin/fexos-bench --benchmark_repetitions=$(BENCH_RUNS) \
	  --benchmark_enable_random_interleaving=true

pictures: build
	tools/make-pictures $(BUILD)/bin/fexos-replay docs

# The libFuzzer targets (script parser, script run, pointer files), built with
# Debian's clang, each run for FUZZ_SECONDS; fails on any crash, sanitizer
# report, leak or timeout.
FUZZ_SECONDS ?= 180
fuzz: deps
	@CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz $(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFEXOS_FUZZ=ON -DFEXOS_BENCHMARKS=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz-script-parse fuzz-script-run fuzz-pointer-files
	tools/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# Seeded random input on the shell under AddressSanitizer and
# UndefinedBehaviorSanitizer, the invariants after every pass, over all cores.
# SOAK_SEED=S repeats a soak; a fault leaves its replay script in build-soak/soak.
SOAK_PASSES ?= 10000000
soak: deps
	@cmake -S . -B build-soak $(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFEXOS_SANITIZE=ON -DFEXOS_BENCHMARKS=OFF >/dev/null
	@cmake --build build-soak -j $(JOBS) --target fexos-soak fexos-replay
	$(LSAN_SUPPRESSIONS) build-soak/bin/fexos-soak --passes $(SOAK_PASSES) --out build-soak/soak $(if $(SOAK_SEED),--seed $(SOAK_SEED))

clean:
	rm -rf $(BUILD) build-asan $(WEB_BUILD) build-fuzz build-soak build-types $(DEB_BUILD)

# The window's CPU cost under Xvfb in four situations, beside its pass and present rates.
bench-window: build
	tools/bench-window $(BUILD)/bin/fexos $(BUILD)/lib/libfexos-present-counter.so --scale 3

# FEX OS as a web page: build-web/site/ works from any static web server.
# The native build runs the generators first; the web build takes their output.
WEB_BUILD ?= build-web
WEB_PORT ?= 8370
WEB_NPM = $(WEB_BUILD)/npm
# The project's one version, as CMake reads it; the npm package carries it.
VERSION := $(shell sed -n 's/^project.fexos VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
WEB_PACKAGE = $(WEB_BUILD)/fexos-web-$(VERSION).tgz
# The machine's node does not search Debian's node modules, which emcc needs.
web web-test: export NODE_PATH = /usr/share/nodejs

web-deps:
	@tools/install-deps web

web: web-deps configure
	@cmake --build $(BUILD) -j $(JOBS) --target fexpc fexos_pointer_files fexos_page_icons
	@emcmake cmake -S . -B $(WEB_BUILD) $(WERROR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DFEXOS_NATIVE_BUILD=$(abspath $(BUILD)) >/dev/null
	@cmake --build $(WEB_BUILD) -j $(JOBS)

# The npm package of the <fexos-desktop> element: $(WEB_BUILD)/fexos-web-VERSION.tgz.
npm: web
	@cmake --build $(WEB_BUILD) --target fexos-npm
	@echo "npm package: $(WEB_PACKAGE)"

serve-web: web
	@echo "FEX OS: open http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	@python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(WEB_PORT) >/dev/null

# The npm packages the browser tests use, as the lock file pins them.
$(WEB_NPM)/node_modules/.package-lock.json: tests/web/package.json tests/web/package-lock.json
	@mkdir -p $(WEB_NPM)
	@cp tests/web/package.json tests/web/package-lock.json $(WEB_NPM)/
	@cd $(WEB_NPM) && npm ci --no-audit --no-fund --loglevel=error

# The page in headless Chromium against fexos-replay, pixel for pixel.
web-test: npm $(WEB_NPM)/node_modules/.package-lock.json
	@cmake --build $(BUILD) -j $(JOBS) --target fexos-replay
	FEXOS_PACKAGE=$(abspath $(WEB_PACKAGE)) FEXOS_SITE=$(abspath $(WEB_BUILD))/site FEXOS_REPLAY=$(abspath $(BUILD))/bin/fexos-replay FEXOS_NATIVE_BUILD=$(abspath $(BUILD)) \
	  FEXOS_NODE_MODULES=$(abspath $(WEB_NPM))/node_modules FEXOS_WEB_TEST_OUT=$(abspath $(WEB_BUILD))/test-output \
	  node --test tests/web/page.test.mjs tests/web/touch.test.mjs tests/web/player.test.mjs tests/web/site.test.mjs tests/web/embed.test.mjs tests/web/embed-page.test.mjs tests/web/package.test.mjs

# The page's sizes, load times, passes, frames and browser CPU in headless Chromium,
# and the player on an hour's session; BENCH_WEB_BEFORE=SITE measures another
# build's site beside it in the same run, an older page (its own #screen and
# #console) or ours (PARTS=load,cpu,player picks those parts).
bench-web: web $(WEB_NPM)/node_modules/.package-lock.json
	FEXOS_NODE_MODULES=$(abspath $(WEB_NPM))/node_modules tools/bench-web $(WEB_BUILD)/site $(BENCH_WEB_BEFORE)

# The element's memory an instance, CPU of two playing against one, and the
# time to a poster's first picture, in headless Chromium.
bench-embed: web $(WEB_NPM)/node_modules/.package-lock.json
	FEXOS_NODE_MODULES=$(abspath $(WEB_NPM))/node_modules tools/bench-embed $(WEB_BUILD)/site

# The Debian packages fexos and fexos-web, built by dpkg-buildpackage from the
# committed tree (HEAD) in $(DEB_BUILD)/, with the source package and lintian's
# report beside them.
DEB_BUILD ?= build-deb
deb:
	@tools/install-deps deb
	tools/make-deb $(DEB_BUILD) $(JOBS)
