# The two everyday commands: `make play` and `make test`; `make` alone builds the game.
# CMake does the real work.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: build play test deps test-deps bench install package clean

# Just the game: the tests and benchmarks are built by `make test` and `make bench`.
build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target tavlik

play: build
	@build/release/tavlik $(ARGS)

test: test-deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(JOBS)

# Playing needs only the compiler, CMake and SDL2; the tests and benchmarks need more.
deps:
	@bash scripts/install-deps

test-deps:
	@bash scripts/install-deps --test

bench: test-deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS) --target benchmarks
	@for b in build/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

install: build
	@DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# A Debian package of the release build, written to build/release.
package: build
	@bash scripts/install-deps --package
	@cd build/release && cpack -G DEB

clean:
	rm -rf build
