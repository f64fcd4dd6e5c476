# Two commands do all set-up on a fresh Debian 12 machine:
#   make run            install dependencies, build the editor, start the EGA edition in a window
#   make run EDITION=cga
#   make test           install dependencies, build, run every test (and again under sanitizers)
# and two for installing:
#   make install PREFIX=~/.local    the programs, data, desktop entries, icons and manual pages
#   make package                    a Debian package (build/default/tarnview_*.deb)
EDITION ?= ega
JOBS ?= $(shell nproc)
RUNDIR := build/run-$(EDITION)

PREFIX ?= /usr/local
# What an installed tree holds; the tests and benchmarks are not built for it.
INSTALLED := tarnview-ega tarnview-cga tarnmap tile_pictures icons

.PHONY: deps build configure run install package test test-fast bench clean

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

install: configure
	cmake --build --preset default -j $(JOBS) --target $(INSTALLED)
	cmake --install build/default --prefix $(PREFIX)

package: configure
	cmake --build --preset default -j $(JOBS) --target $(INSTALLED)
	cd build/default && cpack -G DEB

test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci -j $(JOBS)
	# Packagers build with CMake's defaults: that must keep working too.
	cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=Release > /dev/null
	cmake --build build/plain -j $(JOBS) --target tarnview-cga tarnview-ega tarnmap tilesheet
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	bash bench/run-all

clean:
	rm -rf build
