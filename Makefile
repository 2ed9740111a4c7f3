# The two everyday commands: `make play` and `make test`. CMake does the real work.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: play test build game deps bench install package clean

deps:
	@bash scripts/install-deps

# Installing and packing need only the game itself built.
game: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target tavlik

build: game
	@cmake --build --preset release -j $(JOBS)

play: build
	@build/release/tavlik $(ARGS)

test: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(JOBS)

bench: build
	@for b in build/release/bench_*; do [ -x "$$b" ] && "$$b"; done

install: game
	@DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# A Debian package of the release build, written to build/release.
package: game
	@bash scripts/install-deps --package
	@cd build/release && cpack -G DEB

clean:
	rm -rf build
