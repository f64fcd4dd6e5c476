# Two commands do all set-up on a fresh Debian 12 machine:
#   make run            install dependencies, build, start the EGA edition in a window
#   make run EDITION=cga
#   make test           install dependencies, build, run every test (and again under sanitizers)
EDITION ?= ega
JOBS ?= $(shell nproc)
RUNDIR := build/run-$(EDITION)

.PHONY: deps build run test test-fast bench clean

deps:
	bash scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	bash scripts/make-rundir $(RUNDIR) build/default
	cd $(RUNDIR) && exec ../default/tarnview-$(EDITION) $(ARGS)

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
