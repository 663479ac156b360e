# The two commands: `make run` and `make test`. Each installs what is missing first.
BUILD      ?= build/release
TEST_BUILD ?= build/test
FUZZ_BUILD ?= build/fuzz
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 20
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
ARGS       ?=
PORT       ?= 8080
SCORES     ?= build/web/scores.sqlite

.PHONY: run test build deps bench fuzz fuzzers clean web test-web serve-web

deps:
	@bash scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DHORDELINE_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target hordeline hordeline-backend

run: build
	$(BUILD)/hordeline $(ARGS)

test: deps
	@cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DHORDELINE_SANITIZE=ON -DHORDELINE_WERROR=ON \
	       -DHORDELINE_BENCH=OFF >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@bash scripts/run-tests $(TEST_BUILD) $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0 python3 scripts/attack --brief $(TEST_BUILD)/backend/hordeline-backend 2
	@ASAN_OPTIONS=detect_leaks=0 bash scripts/test-tls $(TEST_BUILD)/backend/hordeline-backend $(TEST_BUILD)/hordeline
	@bash scripts/test-postgres $(TEST_BUILD)
	@$(MAKE) --no-print-directory fuzzers
	@bash scripts/fuzz $(FUZZ_BUILD) $(TEST_FUZZ_SECONDS) $(JOBS)

# The fuzz targets: clang with libFuzzer, ASan and UBSan. `make fuzz FUZZ_SECONDS=600` runs each longer.
fuzzers: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= -DHORDELINE_FUZZ=ON \
	       -DHORDELINE_TESTS=OFF -DHORDELINE_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

fuzz: fuzzers
	@bash scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

bench: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DHORDELINE_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

web:
	@JOBS=$(JOBS) bash scripts/web-build

test-web: web build
	@bash scripts/web-test

# The page and its API from one origin: hordeline-backend serves the site beside the API.
serve-web: web build
	$(BUILD)/backend/hordeline-backend --port $(PORT) --db $(SCORES) --site build/web/site $(ARGS)

clean:
	rm -rf build
