# The two set-up commands of the README. Both install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: run test bench deps build-release build-test format clean

run: deps build-release
	./build/release/src/kelvra

test: deps build-test
	ctest --preset asan -j $(JOBS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	./scripts/run-bench build/bench

deps:
	./scripts/install-deps

build-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-test:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
