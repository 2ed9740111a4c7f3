# The two everyday commands: `make play` and `make test`; `make` alone builds the game.
# CMake does the real work.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The suite sleeps far more than it computes (the real binary in a pty at its own frame rate,
# sound waits), so it runs many tests at once whatever the cores: on 2 cores the dev suite took
# 133 s at -j 2 and 22 s at -j 16.
TEST_JOBS ?= 16
ARGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: build play test deps test-deps bench install package web web-lint web-test clean

# Just the game: the tests and benchmarks are built by `make test` and `make bench`.
build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target tavlik

play: build
	@build/release/tavlik $(ARGS)

test: test-deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(TEST_JOBS)

# Playing needs only the compiler, CMake and SDL2; the tests and benchmarks need more.
deps:
	@bash scripts/install-deps

test-deps:
	@bash scripts/install-deps --test

bench: test-deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS) --target benchmarks
	@for b in build/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The browser page, build/web/tavlik.html, and the runner for node (Debian's emscripten; its
# optimiser finds its node modules in Debian's folder, whichever node runs it).
web:
	@bash scripts/install-deps --web
	@NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

# ESLint (pinned by web/tests/package-lock.json) over the page's scripts, the worklet, the
# tests and web/measure.
web-lint:
	@bash scripts/install-deps --web
	@cd web && tests/node_modules/.bin/eslint --config tests/eslint.config.mjs --max-warnings 0 . measure

# The golden runs under node, and the page in headless Chromium (web/tests).
web-test: web web-lint
	@cd web/tests && node --test

install: build web
	@DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# A Debian package of the release build, written to build/release.
package: build web
	@bash scripts/install-deps --package
	@cd build/release && cpack -G DEB

clean:
	rm -rf build
