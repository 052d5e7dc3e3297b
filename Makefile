# Fresh Debian 12 as root: `make test` or `make run`; both install what they need.
NATIVE := build/native
WINDOWS := build/windows
JOBS ?= $(shell nproc)
# Extra cache settings for both builds, e.g. CMAKE_ARGS='-DTOVI_DEFAULT_GATEWAY_ROOT=https://gw.example'
CMAKE_ARGS ?=
ROOT := $(CURDIR)

.PHONY: all deps build native configure-windows windows test test-native test-windows run bench clean

all: build

deps:
	@tools/install-deps.sh

native: deps
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null
	cmake --build $(NATIVE) -j $(JOBS)

configure-windows: deps
	cmake -S . -B $(WINDOWS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(ROOT)/tools/wine-exec.sh $(CMAKE_ARGS) >/dev/null

windows: configure-windows
	cmake --build $(WINDOWS) -j $(JOBS)

build: native windows

test-native: native
	cd $(NATIVE) && ctest --output-on-failure

test-windows: windows
	tools/wine-session.sh $(WINDOWS)/wineprefix sh -c 'cd $(WINDOWS) && ctest --output-on-failure'

test: test-native test-windows

bench: build
	tools/run-benchmarks.sh $(NATIVE) $(WINDOWS)

# Only what the run needs: the setup (with the Client inside) and the driver.
run: configure-windows
	cmake --build $(WINDOWS) -j $(JOBS) --target tovi_installer demo_run
	tools/run-product.sh $(WINDOWS)

clean:
	rm -rf build
