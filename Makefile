# make run     builds a release build and starts the system in this terminal
# make test    builds everything and runs every test
# make install installs the three programs side by side (PREFIX=/usr/local)
BUILD ?= build
TEST_BUILD ?= build-test
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

.PHONY: run build test install bench clean

run: build
	$(BUILD)/bin/$(shell test -x $(BUILD)/bin/quobble && echo quobble || echo plauder)

build:
	scripts/install-deps.sh
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DQUOBBLE_TESTS=OFF -DQUOBBLE_BENCHMARKS=OFF
	cmake --build $(BUILD) -j $(JOBS)

test:
	scripts/install-deps.sh --test
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TEST_BUILD) -j $(JOBS)
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS) --timeout 600

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: test
	for b in $(TEST_BUILD)/bin/*_bench; do $$b; done

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
