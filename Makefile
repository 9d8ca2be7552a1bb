# make run     - installs what is missing, builds the viewer, and opens it on the
#                bundled sample (make run DATA=folder opens that folder's record)
# make test    - installs what is missing, builds, and runs the whole test suite:
#                a Release build with GCC, warnings as errors, with the browser
#                build in chromium; the same suite under AddressSanitizer and
#                UndefinedBehaviorSanitizer (build-asan); and a build with clang
#                (build-clang)
# make python  - builds the Python module torvelin into build/python/ (then
#                PYTHONPATH=build/python python3 -c 'import torvelin')
# make web     - builds the viewer for web browsers into build-web/, one static folder
#                that works offline once visited, and build-web/torvelin.html, the
#                whole viewer in one file that opens from disk
# make package - the Debian package and the RPM package in build/package (and the
#                Windows zip and installer and the web folder beside them when
#                those are built)
# make bench   - measures the screens' passes, the window's frame cost, a click and
#                a jump to their frames, torvelin-snap's memory by date and the page's
#                Lighthouse scores (not a test)
# make fuzz    - builds the libFuzzer targets with clang and runs each FUZZ_SECONDS
BUILD ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 120
DATA ?= data

.PHONY: all deps deps-viewer build configure run python tidy test test-main test-asan test-clang package bench fuzz clean web

all: build

# Each build is a preset of CMakePresets.json (cmake --list-presets); the
# targets below call CMake and the project's scripts.
deps:
	@tools/setup-deps.sh test

deps-viewer:
	@tools/setup-deps.sh viewer

configure: deps
	cmake --preset release -B $(BUILD) -DTORVELIN_WEB_SITE=$(abspath $(WEB_BUILD)) \
	  -DTORVELIN_WEB_BUILD=$(abspath $(WEB_CMAKE)) -DTORVELIN_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD))

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The viewer alone needs a compiler, CMake and SDL: a build made for the tests
# is used as it is, else one without them.
run: deps-viewer
	@if grep -qs '^BUILD_TESTING:BOOL=ON' $(BUILD)/CMakeCache.txt; then cmake --preset release -B $(BUILD) >/dev/null; \
	 else cmake --preset viewer -B $(BUILD); fi
	cmake --build $(BUILD) -j$(JOBS) --target torvelin
	@tools/run-viewer.sh $(abspath $(BUILD))/torvelin $(DATA)

python: configure
	cmake --build $(BUILD) -j$(JOBS) --target torvelin_python

test: test-main test-asan test-clang

test-main: build web windows
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-asan: deps
	cmake --preset asan -B $(ASAN_BUILD)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS) -LE cross

test-clang: deps
	cmake --preset clang -B $(CLANG_BUILD)
	cmake --build $(CLANG_BUILD) -j$(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j$(JOBS) -LE cross

package: build
	@tools/package.sh $(BUILD) $(WINDOWS_BUILD) $(WEB_BUILD)

bench: build web
	cmake --build $(BUILD) -j$(JOBS) --target bench_screens bench_present
	$(BUILD)/bench_screens --benchmark_repetitions=5
	/usr/bin/python3 bench/web_bench.py --native $(BUILD)/bench_screens --web $(WEB_CMAKE) --site $(WEB_BUILD)
	/usr/bin/python3 bench/lighthouse.py --site $(WEB_BUILD)
	bench/present.sh $(BUILD)
	bench/snap_memory.sh $(BUILD)

# The checks of .clang-tidy over the C++ of src/ and tools/ (slow; not part
# of make test), with the compile commands of a build of its own.
tidy: deps
	cmake --preset clang -B build-tidy -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
	run-clang-tidy -quiet -p build-tidy -j$(JOBS) '$(CURDIR)/(src|tools)/.*\.cpp$$'

fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) build-fuzz build-tidy $(WEB_BUILD) $(WEB_CMAKE) $(WINDOWS_BUILD)

# The browser build: emcmake in $(WEB_CMAKE), which assembles the web folder in $(WEB_BUILD).
# Emscripten's JavaScript optimizer needs Debian's node modules.
WEB_BUILD ?= build-web
WEB_CMAKE ?= build-emscripten
web: deps
	NODE_PATH=/usr/share/nodejs emcmake cmake --preset web -B $(WEB_CMAKE) -DTORVELIN_SITE_DIR=$(abspath $(WEB_BUILD))
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_CMAKE) -j$(JOBS)

# make windows - cross-compiles the Windows programs with mingw-w64 into
#                build-windows/ and packs build-windows/torvelin-windows.zip and
#                the installer build-windows/torvelin-VERSION-setup.exe
#                (make test runs them under wine)
WINDOWS_BUILD ?= build-windows
.PHONY: windows clean-windows
windows: deps
	cmake --preset windows -B $(WINDOWS_BUILD)
	cmake --build $(WINDOWS_BUILD) -j$(JOBS)

clean-windows:
	rm -rf $(WINDOWS_BUILD)
