# The two commands: `make run` and `make test`. Each installs what is missing first.
BUILD      ?= build/release
TEST_BUILD ?= build/test
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
ARGS       ?=
PORT       ?= 8080
SCORES     ?= build/web/scores.sqlite

.PHONY: run test build deps bench clean web test-web serve-web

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
	@bash scripts/run-tests $(TEST_BUILD)
	@bash scripts/test-postgres $(TEST_BUILD)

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
