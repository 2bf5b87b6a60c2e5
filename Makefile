# The README's commands. Each target installs what is missing, configures and builds.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_TSAN ?= build-tsan
BUILD_FUZZ ?= build-fuzz
BUILD_WEB  ?= build-web
BUILD_WIN64 ?= build-win64
BUILD_WIN32 ?= build-win32
WINDOWS_OUT ?= out/windows
WINDOWS_ZIP ?= out/zemb-windows.zip
WINDOWS_TOOL_ZIP ?= out/zembtool-windows.zip
WEB_OUT    ?= out/web
WEB_PORT   ?= 8080
# Debian's emcc finds its node modules only through NODE_PATH on these machines.
EMENV      := NODE_PATH=/usr/share/nodejs
FUZZ_SECONDS ?= 300
FUZZ_TARGETS ?=
JOBS       ?= $(shell nproc)
# make excerpt: EXCERPT_SECONDS of the demo at 1280 x 720, 30 fps, with its music,
# from part EXCERPT_PART, EXCERPT_START seconds in (0 up to 12.5).
EXCERPT_PART    ?= 5
EXCERPT_START   ?= 0
EXCERPT_SECONDS ?= 20
EXCERPT_OUT     ?= out/excerpt.mp4
CMAKE_ARGS ?=

.PHONY: all deps configure build test demo excerpt test-asan test-tsan bench fuzz web web-serve test-web windows \
	test-windows mutants clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) > $(BUILD).configure.log 2>&1 || (cat $(BUILD).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

demo: build
	@bash scripts/demo.sh $(BUILD)

# A short video with its own music (the music from the excerpt's first frame),
# replacing an earlier one: builds zemb only.
excerpt: configure
	@cmake --build $(BUILD) -j $(JOBS) --target zemb
	@echo "zemb: rendering $(EXCERPT_SECONDS) s from part $(EXCERPT_PART) at $(EXCERPT_START) s, 1280 x 720 at 30 fps"
	@$(BUILD)/zemb --capture $(EXCERPT_OUT) --force --size 1280x720 --fps 30 --start-part $(EXCERPT_PART) \
		--start-time $(EXCERPT_START) --seconds $(EXCERPT_SECONDS) > /dev/null
	@echo "wrote $(EXCERPT_OUT)"

test-asan: deps
	@cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DZEMB_SANITIZE=ON -DZEMB_BENCH=OFF $(CMAKE_ARGS) > $(BUILD_ASAN).configure.log 2>&1 || (cat $(BUILD_ASAN).configure.log; exit 1)
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	@cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) --timeout 1200

test-tsan: deps
	@cmake -S . -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMB_TSAN=ON -DZEMB_BENCH=OFF $(CMAKE_ARGS) > $(BUILD_TSAN).configure.log 2>&1 || (cat $(BUILD_TSAN).configure.log; exit 1)
	@cmake --build $(BUILD_TSAN) -j $(JOBS)
	@cd $(BUILD_TSAN) && ctest --output-on-failure -j $(JOBS) --timeout 1200 -L tsan

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# The mutation check: each fault of tests/mutants.tsv planted in turn in a scratch copy
# (build-mutants/), the suite run against it; lists any the tests miss. Slow (minutes
# per mutant on two cores): not part of `make test` or CI. MUTANTS="ID ..." picks some.
mutants: deps
	@bash scripts/mutants.sh --timeout 900 $(MUTANTS)

# Every input format under libFuzzer with ASan/UBSan (clang): FUZZ_SECONDS per
# target, FUZZ_TARGETS to pick some (ops textures scene zsrc mesh music).
# Findings land in $(BUILD_FUZZ)/findings; not part of `make test`, which
# replays the kept ones from fuzz/regressions.
fuzz: deps
	@bash scripts/install-deps.sh clang
	@bash fuzz/run_fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The demo as a web page: out/web/index.html, zemb.js, zemb.wasm (emscripten
# from Debian; the content bytes come from the desktop build's host tools), and
# the editor page: edit.html, editor.js (web/ bundled with its npm packages),
# editor.css, zemb-edit.js, zemb-edit.wasm.
web: configure
	@bash scripts/install-deps.sh emscripten libstb-dev
	@bash scripts/web-editor-deps.sh
	@cmake --build $(BUILD) -j $(JOBS) --target zembasm xmgen
	@$(EMENV) emcmake cmake -S . -B $(BUILD_WEB) -DCMAKE_BUILD_TYPE=Release -DZEMB_HOST_TOOLS=$(CURDIR)/$(BUILD)/content \
		-DZEMB_WEB_OUT=$(abspath $(WEB_OUT)) > $(BUILD_WEB).configure.log 2>&1 || (cat $(BUILD_WEB).configure.log; exit 1)
	@$(EMENV) cmake --build $(BUILD_WEB) -j $(JOBS)
	@bash scripts/web-size.sh $(WEB_OUT)

# Serves out/web on the loopback interface only.
web-serve: web
	@echo "zemb: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	@/usr/bin/python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_OUT)

# The page in headless Chromium (software WebGL), against the desktop build's textures.
test-web: web
	@bash scripts/install-deps.sh chromium python3-websocket
	@cmake --build $(BUILD) -j $(JOBS) --target zembtool
	@timeout 600 /usr/bin/python3 scripts/test_web.py --web $(WEB_OUT) --build $(BUILD)

# The demo for Windows, cross-compiled with mingw-w64 (the content bytes come
# from the desktop build's host tools): out/windows/zemb.exe (64-bit),
# zemb32.exe (32-bit), zembtool.exe (64-bit), out/zemb-windows.zip (the demo)
# and out/zembtool-windows.zip (the author's tool with the zemb.exe it
# releases), with the DLLs they import (only Windows' own ones pass) and their
# sizes.
windows: configure
	@bash scripts/install-deps.sh wine64 wine libz-mingw-w64-dev libstb-dev zip unzip
	@cmake --build $(BUILD) -j $(JOBS) --target zembasm xmgen
	@cmake -S . -B $(BUILD_WIN64) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake -DCMAKE_BUILD_TYPE=Release \
		-DZEMB_HOST_TOOLS=$(CURDIR)/$(BUILD)/content $(CMAKE_ARGS) > $(BUILD_WIN64).configure.log 2>&1 \
		|| (cat $(BUILD_WIN64).configure.log; exit 1)
	@cmake --build $(BUILD_WIN64) -j $(JOBS) --target windows_programs
	@cmake -S . -B $(BUILD_WIN32) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake -DCMAKE_BUILD_TYPE=Release \
		-DZEMB_HOST_TOOLS=$(CURDIR)/$(BUILD)/content -DZEMB_WINDOWS_TESTS=OFF $(CMAKE_ARGS) \
		> $(BUILD_WIN32).configure.log 2>&1 || (cat $(BUILD_WIN32).configure.log; exit 1)
	@cmake --build $(BUILD_WIN32) -j $(JOBS) --target zemb
	@bash scripts/windows-package.sh $(BUILD_WIN64) $(BUILD_WIN32) $(WINDOWS_OUT) $(WINDOWS_ZIP) $(WINDOWS_TOOL_ZIP)

# The 64-bit build's tests under Wine, in a Wine prefix and an Xvfb display of
# their own for the run (scripts/wine-run.sh), removed afterwards; then the
# programs as a user runs them (scripts/windows_e2e.py): the renderer self-test
# through Wine's Direct3D 8, the dialog, title and keys, a closed window, and
# captures of every part against the Linux build's.
test-windows: windows
	@cmake --build $(BUILD_WIN64) -j $(JOBS)
	@cd $(BUILD_WIN64) && timeout 1800 $(CURDIR)/scripts/wine-run.sh --session \
		ctest --output-on-failure -j $(JOBS) --timeout 600
	@cmake --build $(BUILD) -j $(JOBS) --target zemb
	@timeout 1200 /usr/bin/python3 scripts/windows_e2e.py --exe $(WINDOWS_OUT) --build $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN) $(BUILD_FUZZ) $(BUILD_WEB) $(BUILD_WIN64) $(BUILD_WIN32) build-mutants \
		$(BUILD)*.configure.log $(BUILD_FUZZ).configure.log
