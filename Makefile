# make run     builds a release build and starts the system in this terminal
# make test    builds everything once with clang, warnings as errors, runs
#              every test under AddressSanitizer and UndefinedBehaviorSanitizer,
#              tests the web page in headless Chromium, fuzzes the decoders
#              briefly, then runs every test of the plain build; every stage
#              runs whichever fails, and the failed ones are listed at the end
# make install installs the three programs side by side (PREFIX=/usr/local)
# make package builds a Debian package of them (in build-package/)
# make fuzz    fuzzes the key decoder, the start-up answers parser and the
#              hand-over decoder a few minutes
# make web     builds the system as a web page in build-web/ (emscripten)
# make serve   serves build-web/ on 127.0.0.1 (any static web server will do)
# make test-web  builds the page and tests it in headless Chromium
# make soak    walks the whole road SOAK_ROADS times (100) in pseudo-terminals,
#              SOAK_LANES at once (4), under random keys and signals; each
#              failure names the seed that repeats its road (SOAK_SEED=S
#              SOAK_ROADS=1)
# make test-soak  a short soak of a few roads, as the test run makes it
BUILD ?= build
TEST_BUILD ?= build-test
SANITIZE_BUILD ?= build-sanitize
CLANG_BUILD ?= build-clang
PACKAGE_BUILD ?= build-package
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
WEB_BUILD ?= build-emscripten
WEB_PAGE ?= build-web
WEB_PORT ?= 8000
FUZZ_SECONDS ?= 120
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

.PHONY: run build test test-plain test-sanitized build-clang install package bench clean fuzz \
  fuzz-run fuzz-brief web serve test-web

run: build
	$(BUILD)/bin/quobble

build:
	scripts/install-deps.sh
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DQUOBBLE_TESTS=OFF -DQUOBBLE_BENCHMARKS=OFF
	cmake --build $(BUILD) -j $(JOBS)

TEST_STAGES = build-clang test-sanitized test-web fuzz-brief test-plain test-soak

# A failing stage does not hide the later ones.
test:
	@failed=""; \
	for stage in $(TEST_STAGES); do \
	  $(MAKE) --no-print-directory $$stage || failed="$$failed $$stage"; \
	done; \
	if [ -n "$$failed" ]; then echo "make test: FAILED:$$failed"; exit 1; fi; \
	echo "make test: every stage passed ($(TEST_STAGES))"

test-plain:
	scripts/install-deps.sh --test
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TEST_BUILD) -j $(JOBS)
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS) --timeout 600

fuzz-brief:
	scripts/install-deps.sh --test
	$(MAKE) fuzz-run FUZZ_SECONDS=10

fuzz:
	scripts/install-deps.sh --test
	$(MAKE) fuzz-run

# The fuzz targets need clang's libFuzzer; a build of their own.
fuzz-run:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DQUOBBLE_FUZZ=ON -DQUOBBLE_TESTS=OFF \
	  -DQUOBBLE_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target key_decoder_fuzzer handover_fuzzer \
	  terminal_answers_fuzzer
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

test-sanitized:
	scripts/install-deps.sh --test
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUOBBLE_SANITIZE=ON \
	  -DQUOBBLE_BENCHMARKS=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	# Not the whole road: there auftakt runs under libfaketime's speed-up,
	# whose timed condition waits do not mix with the sanitizers' (the sound
	# thread's shutdown wait dies with "The futex facility returned an
	# unexpected error code"); the plain run covers it.
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) --timeout 600 \
	  -E '^WholeRoad[.]'

build-clang:
	scripts/install-deps.sh --test
	CXX=clang++ cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUOBBLE_WERROR=ON
	cmake --build $(CLANG_BUILD) -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package:
	scripts/install-deps.sh --package
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUOBBLE_TESTS=OFF -DQUOBBLE_BENCHMARKS=OFF
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	@echo "Install it with: sudo apt install ./$$(ls $(PACKAGE_BUILD)/*.deb)"

# A release build of its own: the benchmarks measure what users run.
bench:
	scripts/install-deps.sh --test
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUOBBLE_TESTS=OFF \
	  -DQUOBBLE_BENCHMARKS=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	for b in $(BENCH_BUILD)/bin/*_bench; do $$b; done

# emscripten's JavaScript optimiser needs Debian's acorn, which a node that
# is not Debian's own does not find by itself.
WEB_ENV = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}

# Built for size (-Oz): the module is most of what a visit loads, and the
# programs spend little time in it.
web:
	scripts/install-deps.sh --web
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  "-DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG" -DQUOBBLE_WEB_OUTPUT=$(abspath $(WEB_PAGE))
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve:
	@test -f $(WEB_PAGE)/index.html || { echo "No page in $(WEB_PAGE)/: make web first"; exit 1; }
	@echo "The page: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	cd $(WEB_PAGE) && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

test-web: web
	scripts/install-deps.sh --web-test
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	node tests/web/web_test.mjs $(WEB_PAGE); status=$$?; \
	  node tests/web/visitors_test.mjs $(WEB_PAGE) && exit $$status

# The soak runs on the plain test build's programs.
SOAK_ROADS ?= 100
SOAK_LANES ?= 4
SOAK_SEED ?=

.PHONY: soak test-soak
soak:
	scripts/install-deps.sh --test
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TEST_BUILD) -j $(JOBS) --target road_soak
	cd $(TEST_BUILD) && bin/road_soak --roads $(SOAK_ROADS) --lanes $(SOAK_LANES) \
	  $(if $(SOAK_SEED),--seed $(SOAK_SEED))

# A handful of roads, all at once: well under two minutes.
test-soak:
	$(MAKE) soak SOAK_ROADS=5 SOAK_LANES=5

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(SANITIZE_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) \
	  $(BENCH_BUILD) $(WEB_BUILD) $(WEB_PAGE)
