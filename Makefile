# Fresh Debian 12 as root: `make test` or `make run`; both install what they need.
NATIVE := build/native
WINDOWS := build/windows
JOBS ?= $(shell nproc)
# Extra cache settings for both builds, e.g. CMAKE_ARGS='-DTOVI_DEFAULT_GATEWAY_ROOT=https://gw.example'
CMAKE_ARGS ?=
ROOT := $(CURDIR)
# The compiler cache serves the Windows build and the signed and update builds that the
# tests make beside it, at the same depth below their sources: paths count relative to
# the checkout, so one build's objects serve the others wherever the checkout lies.
export CCACHE_BASEDIR := $(ROOT)
export CCACHE_NOHASHDIR := true
CACHE := -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache

.PHONY: all deps build native configure-windows windows test test-native test-windows test-agents \
        agents-latest agents-oldest run bench clean

all: build

deps:
	@tools/install-deps.sh

native: deps
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CACHE) $(CMAKE_ARGS) >/dev/null
	cmake --build $(NATIVE) -j $(JOBS)

configure-windows: deps
	cmake -S . -B $(WINDOWS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(ROOT)/tools/wine-exec.sh $(CACHE) $(CMAKE_ARGS) >/dev/null

windows: configure-windows
	cmake --build $(WINDOWS) -j $(JOBS)

build: native windows

# A test that outlives this is ended and reported; Wine programs have their own,
# shorter limit in tools/wine-exec.sh.
CTEST := ctest --output-on-failure --timeout 1800

test-native: native
	cd $(NATIVE) && $(CTEST)

# Wine programs that overran and were run again are listed at the end.
test-windows: windows
	rm -f $(WINDOWS)/wine-hangs.log
	TOVI_WINE_HANGS=$(ROOT)/$(WINDOWS)/wine-hangs.log \
	  tools/wine-session.sh $(WINDOWS)/wineprefix sh -c 'cd $(WINDOWS) && $(CTEST)'; rc=$$?; \
	  if [ -s $(WINDOWS)/wine-hangs.log ]; then echo "Wine programs that overran:"; cat $(WINDOWS)/wine-hangs.log; fi; \
	  exit $$rc

# The real Claude Code, Codex CLI and OpenClaw read our written files (tests/real_agents);
# after the Wine tests, whose Client leaves a connected profile for it.
REAL_AGENTS := python3 tests/real_agents/run.py --writers $(NATIVE)/tests/compose_writers

test-agents: native
	@start=$$(date +%s); $(REAL_AGENTS); rc=$$?; \
	  echo "real agents: $$(( $$(date +%s) - start )) s"; exit $$rc

test: test-native test-windows test-agents

# The same table with the newest published agents, or with the oldest we support.
agents-latest: native
	$(REAL_AGENTS) --latest

agents-oldest: native
	$(REAL_AGENTS) --oldest

bench: build
	tools/run-benchmarks.sh $(NATIVE) $(WINDOWS)

# Only what the run needs: the setup (with the Client inside) and the driver.
run: configure-windows
	cmake --build $(WINDOWS) -j $(JOBS) --target tovi_installer demo_run
	tools/run-product.sh $(WINDOWS)

clean:
	rm -rf build
