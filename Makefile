# Two commands do all set-up on a fresh Debian 12 machine:
#   make run            install dependencies, build, start the EGA edition in a window
#   make run EDITION=cga
#   make test           install dependencies, build, run every test (and again under sanitizers)
#   make web            the browser page in build/web (serve it: python3 -m http.server -d build/web)
EDITION ?= ega
JOBS ?= $(shell nproc)
RUNDIR := build/run-$(EDITION)

.PHONY: deps build run test test-fast bench clean web web-test-deps

deps:
	bash scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	bash scripts/make-rundir $(RUNDIR) build/default
	cd $(RUNDIR) && exec ../default/tarnview-$(EDITION) $(ARGS)

test: deps web web-test-deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci -j $(JOBS)
	# Packagers build with CMake's defaults: that must keep working too.
	cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=Release > /dev/null
	cmake --build build/plain -j $(JOBS) --target tarnview-cga tarnview-ega tarnmap tilesheet
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The tile picture files come from the native tilesheet tool. Debian's emscripten runs its
# JavaScript optimiser with the node on PATH, which finds Debian's acorn only through
# NODE_PATH when it is not Debian's own node.
web: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target tile_pictures
	NODE_PATH=/usr/share/nodejs emcmake cmake -G Ninja -S web -B build/web-cmake -DTILE_PICTURES=$(CURDIR)/build/default/data -DWEB_OUT=$(CURDIR)/build/web
	NODE_PATH=/usr/share/nodejs cmake --build build/web-cmake -j $(JOBS)

# puppeteer-core for the browser tests, as package-lock.json pins it; it never fetches a
# browser of its own (the tests drive Debian's chromium).
web-test-deps:
	[ tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ] || \
	  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund

bench: build
	bash bench/run-all

clean:
	rm -rf build
