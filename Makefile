# make run   - installs what is missing, builds, and opens the viewer on the bundled sample
# make test  - installs what is missing, builds, and runs the whole test suite:
#              in the normal build, then again with AddressSanitizer and
#              UndefinedBehaviorSanitizer (build-asan)
# make bench - measures the screens' passes and the window's frame cost (not a test)
# make fuzz  - builds the libFuzzer targets with clang and runs each FUZZ_SECONDS
# make web   - builds the viewer for web browsers into build-web/, one static folder
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 120

.PHONY: all deps build run test test-asan bench fuzz clean web

all: build

deps:
	@tools/setup-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

run: build
	@tools/run-viewer.sh $(abspath $(BUILD))/torvelin data

test: build web
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	$(MAKE) --no-print-directory test-asan

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVELIN_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS)

bench: build web
	cmake --build $(BUILD) -j$(JOBS) --target bench_screens bench_present
	$(BUILD)/bench_screens --benchmark_repetitions=5
	/usr/bin/python3 bench/web_bench.py --native $(BUILD)/bench_screens --web $(WEB_CMAKE) --site $(WEB_BUILD)
	bench/present.sh $(BUILD)

fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz $(WEB_BUILD) $(WEB_CMAKE)

# The browser build: emcmake in $(WEB_CMAKE), the site copied to $(WEB_BUILD).
# Emscripten's JavaScript optimizer needs Debian's node modules.
WEB_BUILD ?= build-web
WEB_CMAKE ?= build-emscripten
web: deps
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_CMAKE) -DCMAKE_BUILD_TYPE=Release
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_CMAKE) -j$(JOBS)
	rm -rf $(WEB_BUILD).new && mkdir -p $(WEB_BUILD).new
	cp src/frontends/web/index.html $(WEB_CMAKE)/torvelin.js $(WEB_CMAKE)/torvelin.wasm data/TORVELIN.VSs $(WEB_BUILD).new/
	rm -rf $(WEB_BUILD) && mv $(WEB_BUILD).new $(WEB_BUILD)
