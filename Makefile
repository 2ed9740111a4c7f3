# The two everyday commands: `make play` and `make test`; `make` alone builds the game.
# CMake does the real work.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: build play test deps bench clean

# Just the game: the tests and benchmarks are built by `make test` and `make bench`.
build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target tavlik

play: build
	@build/release/tavlik $(ARGS)

test: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(JOBS)

deps:
	@bash scripts/install-deps

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target benchmarks
	@for b in build/release/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
