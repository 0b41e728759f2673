# The two set-up commands of the README. Both install what is missing first.
JOBS ?= $(shell nproc)

# Seconds each fuzz target runs for.
FUZZ_SECONDS ?= 60

.PHONY: run test bench fuzz package deps deps-test deps-bench build-release build-test format clean

run: deps build-release
	./build/release/src/kelvra

test: deps-test build-test
	ctest --preset asan -j $(JOBS)

bench: deps-bench
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	./scripts/run-bench build/bench

# The libFuzzer targets, built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer; each runs FUZZ_SECONDS from its seed inputs.
fuzz:
	./scripts/install-deps --fuzz
	cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_SANITIZE=ON -DKELVRA_BUILD_FUZZ=ON \
	  -DKELVRA_BUILD_TESTS=OFF -DKELVRA_BUILD_BENCH=OFF
	cmake --build build/fuzz --target fuzz_targets -j $(JOBS)
	./scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

# The Debian package of the release build, in build/release.
package: deps-test build-release
	cd build/release && cpack -G DEB

deps:
	./scripts/install-deps

deps-test:
	./scripts/install-deps --test

deps-bench:
	./scripts/install-deps --bench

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
