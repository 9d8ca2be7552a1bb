# make run     - installs what is missing, builds the viewer, and opens it on the
#                bundled sample (make run DATA=folder opens that folder's record)
# make test    - installs what is missing, builds, and runs the whole test suite:
#                a Release build with GCC, warnings as errors, with the browser
#                build in chromium; the same suite under AddressSanitizer and
#                UndefinedBehaviorSanitizer (build-asan); and a build with clang
#                (build-clang)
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
CHECKS = -DTORVELIN_WERROR=ON

.PHONY: all deps build configure run test test-main test-asan test-clang package bench fuzz clean web

all: build

deps:
	@tools/setup-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CHECKS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: configure
	cmake --build $(BUILD) -j$(JOBS) --target torvelin
	@tools/run-viewer.sh $(abspath $(BUILD))/torvelin $(DATA)

test: test-main test-asan test-clang

test-main: build web windows
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVELIN_SANITIZE=ON $(CHECKS)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS) -LE cross

test-clang: deps
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release $(CHECKS)
	cmake --build $(CLANG_BUILD) -j$(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j$(JOBS) -LE cross

package: build
	cd $(BUILD) && cpack -B $(abspath $(BUILD))/package
	@if [ -f build-windows/torvelin-windows.zip ]; then cp build-windows/torvelin-windows.zip $(BUILD)/package/; fi
	@for f in build-windows/torvelin-*-setup.exe; do if [ -f "$$f" ]; then cp "$$f" $(BUILD)/package/; fi; done
	@if [ -f build-web/index.html ]; then tar -C build-web -czf $(BUILD)/package/torvelin-web.tar.gz .; fi
	@ls -l $(BUILD)/package

bench: build web
	cmake --build $(BUILD) -j$(JOBS) --target bench_screens bench_present
	$(BUILD)/bench_screens --benchmark_repetitions=5
	/usr/bin/python3 bench/web_bench.py --native $(BUILD)/bench_screens --web $(WEB_CMAKE) --site $(WEB_BUILD)
	/usr/bin/python3 bench/lighthouse.py --site $(WEB_BUILD)
	bench/present.sh $(BUILD)
	bench/snap_memory.sh $(BUILD)

fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) build-fuzz $(WEB_BUILD) $(WEB_CMAKE) $(WINDOWS_BUILD)

# The browser build: emcmake in $(WEB_CMAKE), the site copied to $(WEB_BUILD).
# Emscripten's JavaScript optimizer needs Debian's node modules.
WEB_BUILD ?= build-web
WEB_CMAKE ?= build-emscripten
web: deps
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_CMAKE) -DCMAKE_BUILD_TYPE=Release
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_CMAKE) -j$(JOBS)
	rm -rf $(WEB_BUILD).new && mkdir -p $(WEB_BUILD).new
	cp src/frontends/web/index.html src/frontends/web/page.css src/frontends/web/runner.js src/frontends/web/page.js \
	   src/frontends/web/manifest.webmanifest $(WEB_CMAKE)/torvelin.js $(WEB_CMAKE)/torvelin.wasm \
	   data/TORVELIN.VSs $(WEB_BUILD).new/
	gzip -9 -n -c data/TORVELIN.VSs > $(WEB_BUILD).new/TORVELIN.VSs.gz
	convert packaging/torvelin.png -resize 192x192 $(WEB_BUILD).new/icon-192.png
	convert packaging/torvelin.png -filter point -resize 512x512 $(WEB_BUILD).new/icon-512.png
	convert packaging/torvelin.png -resize 32x32 $(WEB_BUILD).new/favicon.png
	sed "s/@VERSION@/$$(cd $(WEB_BUILD).new && cat * | sha256sum | cut -c1-16)/" src/frontends/web/sw.js > $(WEB_BUILD).new/sw.js
	/usr/bin/python3 src/frontends/web/bundle.py --site $(WEB_BUILD).new --program $(WEB_CMAKE)/torvelin-single.js \
	   --out $(WEB_BUILD).new/torvelin.html
	/usr/bin/python3 src/frontends/web/bundle.py --site $(WEB_BUILD).new --style-only --program - \
	   --out $(WEB_BUILD).new/index.html
	rm -rf $(WEB_BUILD) && mv $(WEB_BUILD).new $(WEB_BUILD)

# make windows - cross-compiles the Windows programs with mingw-w64 into
#                build-windows/ and packs build-windows/torvelin-windows.zip and
#                the installer build-windows/torvelin-VERSION-setup.exe
#                (make test runs them under wine)
WINDOWS_BUILD ?= build-windows
.PHONY: windows clean-windows
windows: deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WINDOWS_BUILD) -j$(JOBS)

clean-windows:
	rm -rf $(WINDOWS_BUILD)
