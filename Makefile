# make run     builds a release build and starts the system in this terminal
# make test    builds everything and runs every test
# make install installs the three programs side by side (PREFIX=/usr/local)
# make package builds a Debian package of them (in build-package/)
# make fuzz    fuzzes the key decoder and the hand-over decoder a few minutes
BUILD ?= build
TEST_BUILD ?= build-test
PACKAGE_BUILD ?= build-package
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

.PHONY: run build test install package bench clean fuzz fuzz-run

run: build
	$(BUILD)/bin/quobble

build:
	scripts/install-deps.sh
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DQUOBBLE_TESTS=OFF -DQUOBBLE_BENCHMARKS=OFF
	cmake --build $(BUILD) -j $(JOBS)

test:
	scripts/install-deps.sh --test
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TEST_BUILD) -j $(JOBS)
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS) --timeout 600
	$(MAKE) fuzz-run FUZZ_SECONDS=10

fuzz:
	scripts/install-deps.sh --test
	$(MAKE) fuzz-run

# The fuzz targets need clang's libFuzzer; a build of their own.
fuzz-run:
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package:
	scripts/install-deps.sh --package
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUOBBLE_TESTS=OFF -DQUOBBLE_BENCHMARKS=OFF
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	@echo "Install it with: sudo apt install ./$$(ls $(PACKAGE_BUILD)/*.deb)"

bench: test
	for b in $(TEST_BUILD)/bin/*_bench; do $$b; done

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD)
