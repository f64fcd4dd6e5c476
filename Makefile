# Two commands do all set-up on a fresh Debian 12 machine:
#   make run            install dependencies, build the editor, start the EGA edition in a window
#   make run EDITION=cga
#   make test           install dependencies, build, run every test (and again under sanitizers)
# and two for installing:
#   make install PREFIX=~/.local    the programs, data, desktop entries, icons and manual pages
#   make package                    a Debian package (build/default/tarnview_*.deb)
# and one for the browser:
#   make web                        the page in build/web (serve it: python3 -m http.server -d build/web)
EDITION ?= ega
JOBS ?= $(shell nproc)
RUNDIR := build/run-$(EDITION)

PREFIX ?= /usr/local

.PHONY: deps build configure run install package test test-fast bench clean web web-test-deps

deps:
	bash scripts/install-deps

configure: deps
	cmake --preset default

build: configure
	cmake --build --preset default -j $(JOBS)

# Only what the editor needs to start: the program and its tile pictures.
run: configure
	cmake --build --preset default -j $(JOBS) --target tarnview-$(EDITION) tile_pictures
	bash scripts/make-rundir $(RUNDIR) build/default
	cd $(RUNDIR) && exec ../default/tarnview-$(EDITION) $(ARGS)

# The build is optimised, with debug information for the developer; what is installed
# (and packaged, CPACK_STRIP_FILES) is stripped of it.
install: configure
	cmake --build --preset default -j $(JOBS) --target installable
	cmake --install build/default --prefix $(PREFIX) --strip

package: configure
	cmake --build --preset default -j $(JOBS) --target installable
	cd build/default && cpack -G DEB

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
	# Every other command the README gives a user, as written, on this clone. The line
	# names no make variable, or make -n would run it.
	bash tests/install/readme_commands.sh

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
