# The two commands a newcomer needs: `make run` and `make test`.
# Both install what is missing (Debian packages), configure and build first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test asan-test format format-check smoke bench pictures bench-window clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/fexos

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DFEXOS_SANITIZE=ON -DFEXOS_BENCHMARKS=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

FORMATTED = $(shell git ls-files '*.cpp' '*.h')

format:
	clang-format -i $(FORMATTED)

format-check: deps
	clang-format --dry-run --Werror $(FORMATTED)

# fexos in a real window under Xvfb, ended by an Esc sent with xdotool.
smoke: build
	tools/smoke-test $(BUILD)/bin/fexos $(BUILD)/smoke
	tools/smoke-faults $(BUILD)/bin/fexos $(BUILD)/smoke-faults

bench: build
	$(BUILD)/bin/fexos-bench

pictures: build
	tools/make-pictures $(BUILD)/bin/fexos-replay docs

clean:
	rm -rf $(BUILD) build-asan

# The window's CPU cost under Xvfb in three situations, beside its pass and present rates.
bench-window: build
	tools/bench-window $(BUILD)/bin/fexos $(BUILD)/lib/libfexos-present-counter.so --scale 3
